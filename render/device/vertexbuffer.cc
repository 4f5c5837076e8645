/*
 * Registers VertexBuffer over Win360::D3D9VertexBuffer under code "VTXB".
 */
#include "render/device/vertexbuffer.h"

VANTRIS_IMPLEMENT_CLASS(CoreGraphics::VertexBuffer, "VTXB", Win360::D3D9VertexBuffer)
