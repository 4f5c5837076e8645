/*
 * Implements the class machinery of StreamShaderLoader under code "SSDL", on top of
 * D3D9StreamShaderLoader.
 */
#include "render/shaders/streamshaderloader.h"

VANTRIS_IMPLEMENT_CLASS(CoreGraphics::StreamShaderLoader, "SSDL", Direct3D9::D3D9StreamShaderLoader)
