// The platform-neutral level of a render target: what a pass draws into, with the clear
// values applied when the pass begins. The render device makes one, the default render
// target, which stands for the back buffer.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/math/float4.h"
#include "foundation/util/string.h"
#include "render/device/pixelformat.h"

namespace CoreGraphics {
// Both are held here only through RefPtr members; rendertargetbase.cc includes the render target
// and texture headers.
class RenderTarget;
class Texture;
}  // namespace CoreGraphics

namespace Base {

// Platform-neutral render target state: size, clear values, colour format, anti-alias level,
// resolve texture settings, an optional shared depth-stencil target, and the default-target, valid
// and in-pass flags that subclasses act on.
class RenderTargetBase : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(RenderTargetBase)

    enum ClearFlag { ClearColor = 1, ClearDepth = 2, ClearStencil = 4 };

    RenderTargetBase();
    ~RenderTargetBase() override;

    /// Not available for any target: a fatal error.
    virtual void ResolveDepthBuffer();

    void SetDefaultRenderTarget(bool b) { isDefaultRenderTarget_ = b; }
    bool IsDefaultRenderTarget() const { return isDefaultRenderTarget_; }
    void SetWidth(int32_t w) { width_ = w; }
    int32_t GetWidth() const { return width_; }
    void SetHeight(int32_t h) { height_ = h; }
    int32_t GetHeight() const { return height_; }
    // A bitwise OR of ClearFlag values, for example ClearColor | ClearDepth = 3; the constructor's
    // 0 clears nothing.
    void SetClearFlags(int32_t flags) { clearFlags_ = flags; }
    int32_t GetClearFlags() const { return clearFlags_; }
    void SetClearColor(const float4& c) { clearColor_ = c; }
    const float4& GetClearColor() const { return clearColor_; }
    void SetClearDepth(float d) { clearDepth_ = d; }
    float GetClearDepth() const { return clearDepth_; }
    void SetAntiAliasQuality(int32_t q) { antiAliasQuality_ = q; }
    void SetColorBufferFormat(CoreGraphics::PixelFormat::Code f) { colorBufferFormat_ = f; }
    CoreGraphics::PixelFormat::Code GetColorBufferFormat() const { return colorBufferFormat_; }
    // Stored in a uint8_t, so only 0 to 255 can be held.
    void SetClearStencil(uint8_t s) { clearStencil_ = s; }
    uint8_t GetClearStencil() const { return clearStencil_; }
    void SetResolveTextureResourceId(const String& id) { resolveTextureResId_ = id; }
    const String& GetResolveTextureResourceId() const { return resolveTextureResId_; }
    // Marks the resolve size as given; before any call it is 0 by 0 and
    // resolveTextureDimensionsValid_ stays false.
    void SetResolveTextureSize(int32_t w, int32_t h) {
        resolveTextureDimensionsValid_ = true;
        resolveTextureWidth_ = w;
        resolveTextureHeight_ = h;
    }
    void SetResolveCpuAccess(bool b) { resolveCpuAccess_ = b; }
    void SetMipMapsEnabled(bool b) { mipMapsEnabled_ = b; }
    void SetDepthStencilBuffer(bool b) { hasDepthStencilBuffer_ = b; }
    void SetSharedDepthStencilTarget(const RefPtr<CoreGraphics::RenderTarget>& t);
    void SetMrtIndex(int32_t i) { mrtIndex_ = i; }
    int32_t GetMrtIndex() const { return mrtIndex_; }
    // Both textures are only read here; this class never assigns them, so they stay null unless a
    // subclass sets them.
    const RefPtr<CoreGraphics::Texture>& GetResolveTexture() const { return resolveTexture_; }
    const RefPtr<CoreGraphics::Texture>& GetResolveCPUTexture() const { return resolveCPUTexture_; }
    // isValid_ and inBeginPass_ start false and are changed only by subclasses.
    bool IsValid() const { return isValid_; }
    bool IsInBeginPass() const { return inBeginPass_; }

protected:
    RefPtr<CoreGraphics::RenderTarget> sharedDepthStencilTarget_;
    String resolveTextureResId_;
    // True only after SetResolveTextureSize; tells whether the two resolve sizes below were given.
    bool resolveTextureDimensionsValid_;
    int32_t resolveTextureWidth_;
    int32_t resolveTextureHeight_;
    // 0 unless set; nothing here keeps it in any range.
    int32_t mrtIndex_;
    RefPtr<CoreGraphics::Texture> resolveTexture_;
    RefPtr<CoreGraphics::Texture> resolveCPUTexture_;
    bool mipMapsEnabled_;
    bool resolveCpuAccess_;
    // Width and height are 0 until set; nothing here checks them against the resolve size.
    int32_t width_;
    int32_t height_;
    int32_t clearFlags_;
    float4 clearColor_;
    float clearDepth_;
    uint8_t clearStencil_;
    int32_t antiAliasQuality_;
    // InvalidPixelFormat until SetColorBufferFormat is called.
    CoreGraphics::PixelFormat::Code colorBufferFormat_;
    bool isValid_;
    bool inBeginPass_;
    bool hasDepthStencilBuffer_;
    bool isDefaultRenderTarget_;
};

}  // namespace Base
