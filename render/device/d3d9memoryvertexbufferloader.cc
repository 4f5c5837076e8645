/*
 * Turns vertex data held in memory into the loader's vertex buffer resource. It builds a vertex
 * layout from the vertex components and, when a render device with a GPU device exists, asks it
 * for a buffer the size of the data. It then sets the D3D9VertexBuffer's usage, access, layout,
 * vertex count, GPU buffer and data. Finally it drops the loader's own reference to the data and
 * marks the resource loaded.
 */
#include "render/device/d3d9memoryvertexbufferloader.h"

#include "foundation/core/debug.h"
#include "foundation/util/internedstring.h"
#include "render/device/d3d9util.h"
#include "render/device/renderdevice.h"
#include "render/device/vertexbuffer.h"

VANTRIS_IMPLEMENT_CLASS(Win360::D3D9MemoryVertexBufferLoader, "DMVL", Base::MemoryVertexBufferLoaderBase)

namespace Win360 {

bool D3D9MemoryVertexBufferLoader::OnLoadRequested() {
    // The signature is interned as the layout's name; nothing reads it back.
    InternedString signature(Base::VertexLayoutBase::BuildSignature(vertexComponents_).AsCharPtr());
    RefPtr<CoreGraphics::VertexLayout> layout = CoreGraphics::VertexLayout::Create();
    layout->Setup(vertexComponents_);
    Direct3D9::D3D9Util::AsD3D9Pool(usage_, access_);
    Direct3D9::D3D9Util::AsD3D9Usage(usage_, access_);
    uint32_t gpuBuffer = 0;
    // Without a render device or GPU device the handle stays 0. The vertex buffer is still set up
    // and the map step below is skipped.
    if (CoreGraphics::RenderDevice::HasInstance() && CoreGraphics::RenderDevice::Instance()->GetGpuDevice())
        gpuBuffer = CoreGraphics::RenderDevice::Instance()->GetGpuDevice()->CreateBuffer(size_t(vertexDataSize_),
                                                                                         usage_ != 0);
    auto* buffer = static_cast<D3D9VertexBuffer*>(resource_.Get());
    buffer->SetUsage(usage_);
    buffer->SetAccess(access_);
    buffer->SetVertexLayout(layout);
    buffer->SetNumVertices(numVertices_);
    buffer->SetupBuffer(gpuBuffer, size_t(vertexDataSize_), vertexDataPtr_);
    // The buffer is mapped for writing and unmapped only when there is both data and a GPU buffer.
    if (vertexDataPtr_ && gpuBuffer) {
        buffer->Map(D3D9VertexBuffer::MapWrite);
        buffer->Unmap();
    }
    // The loader keeps no pointer to the data once the buffer has been set up with it.
    vertexDataPtr_ = nullptr;
    vertexDataSize_ = 0;
    // Loading always succeeds here, with or without a GPU buffer.
    state_ = Resources::Resource::Loaded;
    return true;
}

}  // namespace Win360
