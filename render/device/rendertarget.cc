/*
 * Registers RenderTarget, the final class over the Direct3D9 render target, as "RTGT".
 */
#include "render/device/rendertarget.h"

VANTRIS_IMPLEMENT_CLASS(CoreGraphics::RenderTarget, "RTGT", Direct3D9::D3D9RenderTarget)
