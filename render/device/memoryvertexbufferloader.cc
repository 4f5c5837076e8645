/*
 * Registers MemoryVertexBufferLoader as the class the system creates, on top of the D3D9 loader.
 */
#include "render/device/memoryvertexbufferloader.h"

VANTRIS_IMPLEMENT_CLASS(CoreGraphics::MemoryVertexBufferLoader, "MVBL", Win360::D3D9MemoryVertexBufferLoader)
