// The device level of a vertex buffer: the GPU buffer and the bytes a Map hands out,
// uploaded at Unmap.
#pragma once

#include <vector>

#include "render/device/vertexbufferbase.h"

namespace Win360 {

class D3D9VertexBuffer : public Base::VertexBufferBase {
    VANTRIS_DECLARE_CLASS(D3D9VertexBuffer)

    enum MapType { MapRead = 0, MapWrite = 1, MapReadWrite = 2, MapWriteDiscard = 3, MapWriteNoOverwrite = 4 };

    D3D9VertexBuffer() : gpuBuffer_(0), mapCount_(0), mapFlags_(0) {}
    ~D3D9VertexBuffer() override;

    /// The whole buffer's bytes. Type 3 maps with discard, 4 without overwrite.
    void* Map(int32_t mapType);
    /// Uploads the mapped bytes.
    void Unmap();
    int32_t GetMapCount() const { return mapCount_; }
    /// The lock flags of the last Map (Direct3D values: discard 0x2000, no overwrite 0x1000).
    uint32_t GetLastMapFlags() const { return mapFlags_; }
    uint32_t GetGpuBuffer() const { return gpuBuffer_; }
    /// Called by the memory loader.
    void SetupBuffer(uint32_t gpuBuffer, size_t byteSize, const void* data);
    void Unload() override;

private:
    uint32_t gpuBuffer_;
    int32_t mapCount_;
    uint32_t mapFlags_;
    std::vector<uint8_t> bytes_;
};

}  // namespace Win360
