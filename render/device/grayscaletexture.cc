/*
 * Registers GrayScaleTexture with the class system as a D3D9Texture subclass.
 */
#include "render/device/grayscaletexture.h"

VANTRIS_IMPLEMENT_CLASS(CoreGraphics::GrayScaleTexture, "GSTR", Direct3D9::D3D9Texture)
