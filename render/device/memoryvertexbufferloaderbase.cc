/*
 * Holds the parameters a vertex buffer load needs until the loader runs.
 */
#include "render/device/memoryvertexbufferloaderbase.h"

VANTRIS_IMPLEMENT_CLASS(Base::MemoryVertexBufferLoaderBase, "MVLB", Resources::ResourceLoader)

namespace Base {

// Only stores the values; nothing is checked or uploaded here. The vertex bytes are kept as a
// pointer, so the caller's buffer must stay valid until the load reads it.
void MemoryVertexBufferLoaderBase::Setup(const Array<CoreGraphics::VertexComponent>& components, int32_t numVertices,
                                         const void* vertexDataPtr, int32_t vertexDataSize, int32_t usage,
                                         int32_t access) {
    vertexComponents_ = components;
    numVertices_ = numVertices;
    vertexDataPtr_ = vertexDataPtr;
    vertexDataSize_ = vertexDataSize;
    usage_ = usage;
    access_ = access;
}

}  // namespace Base
