// Loader that fills a vertex buffer from a vertex description and, optionally, vertex
// bytes in memory that the caller owns. Loads synchronously only.
#pragma once

#include "foundation/util/array.h"
#include "render/device/vertexcomponent.h"
#include "render/resources/resourceloader.h"

namespace Base {

class MemoryVertexBufferLoaderBase : public Resources::ResourceLoader {
    VANTRIS_DECLARE_CLASS(MemoryVertexBufferLoaderBase)

    MemoryVertexBufferLoaderBase() : numVertices_(0), vertexDataPtr_(nullptr), vertexDataSize_(0), usage_(0), access_(0) {}

    void Setup(const Array<CoreGraphics::VertexComponent>& components, int32_t numVertices, const void* vertexDataPtr,
               int32_t vertexDataSize, int32_t usage, int32_t access);

protected:
    Array<CoreGraphics::VertexComponent> vertexComponents_;
    int32_t numVertices_;
    const void* vertexDataPtr_;
    int32_t vertexDataSize_;
    int32_t usage_;
    int32_t access_;
};

}  // namespace Base
