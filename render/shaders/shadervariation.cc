/*
 * Implements the class machinery of ShaderVariation under code "SHVR", on top of
 * D3D9ShaderVariation.
 */
#include "render/shaders/shadervariation.h"

VANTRIS_IMPLEMENT_CLASS(CoreGraphics::ShaderVariation, "SHVR", Direct3D9::D3D9ShaderVariation)
