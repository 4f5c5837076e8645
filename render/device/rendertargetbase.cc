/*
 * Sets up a render target's neutral state: no size, nothing to clear, clear depth 1.0, invalid
 * colour format, no resolve size, and neither valid, in a pass nor the default target.
 */
#include "render/device/rendertargetbase.h"

#include "foundation/core/debug.h"
#include "render/device/rendertarget.h"
#include "render/device/texture.h"

VANTRIS_IMPLEMENT_CLASS(Base::RenderTargetBase, "RTGB", Core::RefCounted)

namespace Base {

RenderTargetBase::RenderTargetBase()
    : width_(0), height_(0), clearFlags_(0), clearColor_(0.0f, 0.0f, 0.0f, 0.0f), clearDepth_(1.0f), clearStencil_(0),
      antiAliasQuality_(0), colorBufferFormat_(CoreGraphics::PixelFormat::InvalidPixelFormat), isValid_(false),
      inBeginPass_(false), hasDepthStencilBuffer_(false), isDefaultRenderTarget_(false) {
    resolveTextureDimensionsValid_ = false;
    // Until SetResolveTextureSize is called, the resolve size is 0 by 0 and flagged as not given.
    resolveTextureWidth_ = resolveTextureHeight_ = 0;
    mrtIndex_ = 0;
    mipMapsEnabled_ = false;
    resolveCpuAccess_ = false;
}

RenderTargetBase::~RenderTargetBase() {}

void RenderTargetBase::SetSharedDepthStencilTarget(const RefPtr<CoreGraphics::RenderTarget>& t) {
    // Holds a reference to the other target; passing null drops it.
    sharedDepthStencilTarget_ = t;
}

void RenderTargetBase::ResolveDepthBuffer() { Error("RenderTargetBase::ResolveDepthBuffer not implemented!"); }

}  // namespace Base
