/*
 * Implements the class machinery of ShaderInstance under code "SINS", on top of
 * D3D9ShaderInstance.
 */
#include "render/shaders/shaderinstance.h"

VANTRIS_IMPLEMENT_CLASS(CoreGraphics::ShaderInstance, "SINS", Direct3D9::D3D9ShaderInstance)
