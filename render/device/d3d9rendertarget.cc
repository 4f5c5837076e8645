/*
 * Backs a render target with a GPU framebuffer and textures, all reached through the render
 * device's GPU device. For the default target, Setup only copies the back buffer's size and
 * format. For other targets it creates a framebuffer, a resolve texture and, on request, a
 * CPU-readable copy. BeginPass binds the framebuffer, sets the viewport and clears. EndPass
 * resolves into the textures and binds framebuffer 0, and Discard releases everything Setup made.
 * Textures with a resource id are kept in the shared resource server under that id.
 */
#include "render/device/d3d9rendertarget.h"

#include "foundation/core/debug.h"
#include "render/device/renderdevice.h"
#include "render/device/texture.h"
#include "render/resources/sharedresourceserver.h"

VANTRIS_IMPLEMENT_CLASS(Direct3D9::D3D9RenderTarget, "D9RT", Base::RenderTargetBase)

namespace Direct3D9 {

namespace {
// Returns null when no render device exists. Discard checks for null; the pass methods expect a
// device.
Platform::GpuDevice* Gpu() {
    CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
    return device ? device->GetGpuDevice() : nullptr;
}

// The texture under `id` from the shared resource server, or a private one without an id.
RefPtr<CoreGraphics::Texture> MakeTexture(const String& id) {
    Resources::SharedResourceServer* server = Resources::SharedResourceServer::Instance();
    if (id.IsEmpty() || !server) return CoreGraphics::Texture::Create();
    return static_cast<CoreGraphics::Texture*>(server->CreateSharedResource(id, CoreGraphics::Texture::RTTI).Get());
}
}  // namespace

D3D9RenderTarget::~D3D9RenderTarget() {
    // The default target is not discarded here; the render device discards it itself in Close and
    // OnLostDevice.
    if (isValid_ && !isDefaultRenderTarget_) Discard();
}

void D3D9RenderTarget::Setup() {
    isValid_ = true;
    const CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
    // The default target makes no framebuffer, so framebuffer_ stays 0 and BeginPass binds 0.
    if (isDefaultRenderTarget_) {
        width_ = device->GetBackBufferWidth();
        height_ = device->GetBackBufferHeight();
        colorBufferFormat_ = device->GetBackBufferFormat();
        antiAliasQuality_ = 0;  // the back buffer never multisamples
        return;
    }
    Platform::GpuDevice* gpu = Gpu();
    framebuffer_ = gpu->CreateFramebuffer(width_, height_);
    // The resolve size falls back to the target size. For example, a 512x512 target with valid
    // resolve dimensions of 256x256 gets a 256x256 resolve texture.
    const int32_t rw = resolveTextureDimensionsValid_ ? resolveTextureWidth_ : width_;
    const int32_t rh = resolveTextureDimensionsValid_ ? resolveTextureHeight_ : height_;
    resolveTexture_ = MakeTexture(resolveTextureResId_);
    resolveTexture_->SetupFromGpuTexture(gpu->CreateTexture(rw, rh, nullptr, 0), rw, rh);
    if (resolveCpuAccess_) {
        // An id "scene" gives a shared texture "scene_CPU_ReadOnly", and no id gives a private
        // one. The copy always has the target's size and starts zero-filled at 4 bytes per texel.
        resolveCPUTexture_ = MakeTexture(resolveTextureResId_.IsEmpty() ? String()
                                                                        : resolveTextureResId_ + "_CPU_ReadOnly");
        resolveCPUTexture_->SetUsage(1);
        resolveCPUTexture_->SetAccess(2);
        resolveCPUTexture_->SetupFromPixels(width_, height_, std::vector<uint8_t>(size_t(width_) * size_t(height_) * 4));
    }
}

void D3D9RenderTarget::Discard() {
    sharedDepthStencilTarget_ = nullptr;
    Resources::SharedResourceServer* server = Resources::SharedResourceServer::Instance();
    // Released only while the server still holds the id, so private or already-released textures
    // are skipped.
    if (resolveTexture_ && server && server->HasSharedResource(resolveTexture_->GetResourceId()))
        server->ReleaseSharedResource(resolveTexture_->GetResourceId());
    if (resolveCPUTexture_ && server && server->HasSharedResource(resolveCPUTexture_->GetResourceId()))
        server->ReleaseSharedResource(resolveCPUTexture_->GetResourceId());
    resolveTexture_ = nullptr;
    resolveCPUTexture_ = nullptr;
    if (framebuffer_ && Gpu()) Gpu()->DestroyFramebuffer(framebuffer_);
    framebuffer_ = 0;
    isValid_ = false;
}

void D3D9RenderTarget::BeginPass() {
    Platform::GpuDevice* gpu = Gpu();
    gpu->BindFramebuffer(framebuffer_);
    inBeginPass_ = true;
    gpu->SetViewport(0, 0, width_, height_);
    // The colour is applied as Direct3D packs it: each channel truncated to a byte.
    auto byte = [](float v) { return float(uint32_t(int32_t(v * 255.0f)) & 0xFF) / 255.0f; };
    const float rgba[4] = {byte(clearColor_.x()), byte(clearColor_.y()), byte(clearColor_.z()), byte(clearColor_.w())};
    const bool colour = clearFlags_ & ClearColor;
    // Depth is cleared only on a non-default target that has a depth-stencil buffer. When neither
    // clear applies, Clear isn't called at all.
    const bool depth = (clearFlags_ & ClearDepth) && !isDefaultRenderTarget_ && hasDepthStencilBuffer_;
    if (colour || depth) gpu->Clear(colour, depth, rgba, clearDepth_);
}

void D3D9RenderTarget::EndPass() {
    Platform::GpuDevice* gpu = Gpu();
    // The default target has nothing to resolve; only the pass flag is cleared.
    if (!isDefaultRenderTarget_ && resolveTexture_) {
        gpu->ResolveFramebuffer(framebuffer_, resolveTexture_->GetGpuTexture(), resolveTexture_->GetWidth(),
                                resolveTexture_->GetHeight());
        resolveTexture_->NoteContentChanged();
        if (resolveCPUTexture_) {
            int32_t pitch = 0;
            uint8_t* texels = resolveCPUTexture_->Lock(pitch);
            // The framebuffer is read into the CPU copy's own pixels; Unlock then bumps that
            // texture's content version.
            gpu->ReadFramebuffer(framebuffer_, width_, height_, texels);
            resolveCPUTexture_->Unlock();
        }
        gpu->BindFramebuffer(0);
    }
    inBeginPass_ = false;
}

}  // namespace Direct3D9
