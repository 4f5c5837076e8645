/*
 * Implements the class machinery of Shader under code "SHDR", on top of D3D9Shader.
 */
#include "render/shaders/shader.h"

VANTRIS_IMPLEMENT_CLASS(CoreGraphics::Shader, "SHDR", Direct3D9::D3D9Shader)
