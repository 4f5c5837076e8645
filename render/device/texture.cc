/*
 * Registers Texture, the final class over the Direct3D9 texture, under code "TEXR".
 */
#include "render/device/texture.h"

VANTRIS_IMPLEMENT_CLASS(CoreGraphics::Texture, "TEXR", Direct3D9::D3D9Texture)
