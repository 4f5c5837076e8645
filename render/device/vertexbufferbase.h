// The platform-neutral level of a vertex buffer: its layout and vertex count.
#pragma once

#include "render/device/vertexlayout.h"
#include "render/resources/resourcebase.h"

namespace Base {

class VertexBufferBase : public ResourceBase {
    VANTRIS_DECLARE_CLASS(VertexBufferBase)

    VertexBufferBase() : numVertices_(0) {}

    void SetVertexLayout(const RefPtr<CoreGraphics::VertexLayout>& layout) { vertexLayout_ = layout; }
    const RefPtr<CoreGraphics::VertexLayout>& GetVertexLayout() const { return vertexLayout_; }
    void SetNumVertices(int32_t n) { numVertices_ = n; }
    int32_t GetNumVertices() const { return numVertices_; }
    void Unload() override;

protected:
    RefPtr<CoreGraphics::VertexLayout> vertexLayout_;
    int32_t numVertices_;
};

}  // namespace Base
