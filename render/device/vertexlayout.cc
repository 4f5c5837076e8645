/*
 * Registers VertexLayout over Win360::D3D9VertexLayout under code "VTXL".
 */
#include "render/device/vertexlayout.h"

VANTRIS_IMPLEMENT_CLASS(CoreGraphics::VertexLayout, "VTXL", Win360::D3D9VertexLayout)
