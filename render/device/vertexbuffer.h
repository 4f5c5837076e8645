// The vertex buffer class the rest of the system creates (filled by a
// MemoryVertexBufferLoader, then mapped and unmapped each frame).
#pragma once

#include "render/device/d3d9vertexbuffer.h"

namespace CoreGraphics {

class VertexBuffer : public Win360::D3D9VertexBuffer {
    VANTRIS_DECLARE_CLASS(VertexBuffer)
};

}  // namespace CoreGraphics
VANTRIS_REGISTER_CLASS(CoreGraphics::VertexBuffer);
