/*
 * Keeps a CPU copy of a vertex buffer's bytes next to its GPU buffer handle. SetupBuffer fills
 * both, Map hands out the copy and records lock flags, and Unmap pushes the whole copy to the GPU
 * device. Unload and the destructor destroy the GPU buffer when a device is still there.
 */
#include "render/device/d3d9vertexbuffer.h"

#include <cstring>

#include "render/device/renderdevice.h"

VANTRIS_IMPLEMENT_CLASS(Win360::D3D9VertexBuffer, "D9VB", Base::VertexBufferBase)

namespace Win360 {

D3D9VertexBuffer::~D3D9VertexBuffer() {
    if (gpuBuffer_ && CoreGraphics::RenderDevice::HasInstance() && CoreGraphics::RenderDevice::Instance()->GetGpuDevice())
        CoreGraphics::RenderDevice::Instance()->GetGpuDevice()->DestroyBuffer(gpuBuffer_);
}

void D3D9VertexBuffer::SetupBuffer(uint32_t gpuBuffer, size_t byteSize, const void* data) {
    gpuBuffer_ = gpuBuffer;
    // The copy is zero-filled to full size, so a null data pointer leaves a buffer of zeros.
    bytes_.assign(byteSize, 0);
    if (data) std::memcpy(bytes_.data(), data, byteSize);
}

void* D3D9VertexBuffer::Map(int32_t mapType) {
    // Only types 3 and 4 set flags; read and plain write maps record 0.
    mapFlags_ = mapType == MapWriteDiscard ? 0x2000 : mapType == MapWriteNoOverwrite ? 0x1000 : 0;
    mapCount_++;
    return bytes_.data();
}

void D3D9VertexBuffer::Unmap() {
    mapCount_--;
    if (!gpuBuffer_ || !CoreGraphics::RenderDevice::HasInstance()) return;
    Platform::GpuDevice* gpu = CoreGraphics::RenderDevice::Instance()->GetGpuDevice();
    // Every Unmap uploads all bytes, whatever was changed; the recorded flags only decide whether
    // the upload discards.
    if (gpu) gpu->UpdateBuffer(gpuBuffer_, bytes_.data(), bytes_.size(), mapFlags_ == 0x2000);
}

void D3D9VertexBuffer::Unload() {
    if (gpuBuffer_ && CoreGraphics::RenderDevice::HasInstance() && CoreGraphics::RenderDevice::Instance()->GetGpuDevice())
        CoreGraphics::RenderDevice::Instance()->GetGpuDevice()->DestroyBuffer(gpuBuffer_);
    // Zeroing the handle keeps the destructor from destroying the same buffer a second time.
    gpuBuffer_ = 0;
    bytes_.clear();
    bytes_.shrink_to_fit();
    Base::VertexBufferBase::Unload();
}

}  // namespace Win360
