// The device level of the memory vertex buffer loader: makes the layout and the GPU buffer.
#pragma once

#include "render/device/memoryvertexbufferloaderbase.h"

namespace Win360 {

class D3D9MemoryVertexBufferLoader : public Base::MemoryVertexBufferLoaderBase {
    VANTRIS_DECLARE_CLASS(D3D9MemoryVertexBufferLoader)

    bool OnLoadRequested() override;
};

}  // namespace Win360
