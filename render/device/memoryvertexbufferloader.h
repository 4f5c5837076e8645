// The memory vertex buffer loader class the rest of the system creates.
#pragma once

#include "render/device/d3d9memoryvertexbufferloader.h"

namespace CoreGraphics {

class MemoryVertexBufferLoader : public Win360::D3D9MemoryVertexBufferLoader {
    VANTRIS_DECLARE_CLASS(MemoryVertexBufferLoader)
};

}  // namespace CoreGraphics
