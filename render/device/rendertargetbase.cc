#include "render/device/rendertargetbase.h"

#include "foundation/core/debug.h"

VANTRIS_IMPLEMENT_CLASS(Base::RenderTargetBase, "RTGB", Core::RefCounted)

namespace Base {

RenderTargetBase::RenderTargetBase()
    : width_(0), height_(0), clearFlags_(0), clearColor_(0.0f, 0.0f, 0.0f, 0.0f), clearDepth_(1.0f), clearStencil_(0),
      antiAliasQuality_(0), colorBufferFormat_(CoreGraphics::PixelFormat::InvalidPixelFormat), isValid_(false),
      inBeginPass_(false), hasDepthStencilBuffer_(false), isDefaultRenderTarget_(false) {}

void RenderTargetBase::ResolveDepthBuffer() { Error("RenderTargetBase::ResolveDepthBuffer not implemented!"); }

}  // namespace Base
