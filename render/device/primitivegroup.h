// The range of vertices (and indices) that one draw call covers, with its topology.
#pragma once

#include <cstdint>

#include "render/device/primitivetopology.h"

namespace CoreGraphics {

// Plain value holder for one draw call's vertex and index range; every field starts at zero, with
// an invalid topology.
class PrimitiveGroup {
public:
    void SetBaseVertex(int32_t v) { baseVertex_ = v; }
    int32_t GetBaseVertex() const { return baseVertex_; }
    void SetNumVertices(int32_t n) { numVertices_ = n; }
    int32_t GetNumVertices() const { return numVertices_; }
    void SetBaseIndex(int32_t i) { baseIndex_ = i; }
    int32_t GetBaseIndex() const { return baseIndex_; }
    void SetNumIndices(int32_t n) { numIndices_ = n; }
    int32_t GetNumIndices() const { return numIndices_; }
    void SetPrimitiveTopology(PrimitiveTopology::Code t) { topology_ = t; }
    PrimitiveTopology::Code GetPrimitiveTopology() const { return topology_; }
    // Counts from indices when there are any, else from vertices: a triangle list with 36 indices
    // gives 12, and a triangle strip with no indices and 10 vertices gives 8. With the default
    // invalid topology the call reaches the Error branch of NumberOfPrimitives.
    int32_t GetNumPrimitives() const {
        return PrimitiveTopology::NumberOfPrimitives(topology_, numIndices_ > 0 ? numIndices_ : numVertices_);
    }

private:
    int32_t baseVertex_ = 0;
    int32_t numVertices_ = 0;
    int32_t baseIndex_ = 0;
    int32_t numIndices_ = 0;
    PrimitiveTopology::Code topology_ = PrimitiveTopology::InvalidPrimitiveTopology;
};

}  // namespace CoreGraphics
