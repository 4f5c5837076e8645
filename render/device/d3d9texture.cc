/*
 * Holds a 2D A8R8G8B8 or X8R8G8B8 texture in one of two forms. One is CPU pixels in BGRA order,
 * uploaded to a GPU texture on the first GetGpuTexture. The other is a GPU texture alone, from a
 * render target or a back buffer copy. Each setup, each Unlock and each release of a GPU texture
 * increments contentVersion_. An existing GPU texture is destroyed through the render device's GPU
 * device before a new setup replaces it, and on Unload or destruction.
 */
#include "render/device/d3d9texture.h"

#include "render/device/renderdevice.h"

VANTRIS_IMPLEMENT_CLASS(Direct3D9::D3D9Texture, "D9TX", Base::TextureBase)

namespace Direct3D9 {

D3D9Texture::D3D9Texture() : gpuTexture_(0), gpuOnly_(false), contentVersion_(0) {}

D3D9Texture::~D3D9Texture() { ReleaseGpuTexture(); }

// No GPU texture is made here; GetGpuTexture creates it from these pixels on first use.
void D3D9Texture::SetupFromPixels(int32_t width, int32_t height, std::vector<uint8_t>&& bgra) {
    ReleaseGpuTexture();
    contentVersion_++;
    pixels_ = std::move(bgra);
    gpuOnly_ = false;
    type_ = Texture2D;
    width_ = width;
    height_ = height;
    depth_ = 1;
    numMipLevels_ = 1;
    pixelFormat_ = CoreGraphics::PixelFormat::A8R8G8B8;
    SetState(Loaded);
}

void D3D9Texture::SetupFromGpuTexture(uint32_t gpuTexture, int32_t width, int32_t height) {
    ReleaseGpuTexture();
    contentVersion_++;
    // With no pixels, Lock returns null and Unlock uploads nothing.
    pixels_.clear();
    gpuTexture_ = gpuTexture;
    gpuOnly_ = true;
    type_ = Texture2D;
    width_ = width;
    height_ = height;
    depth_ = 1;
    numMipLevels_ = 1;
    pixelFormat_ = CoreGraphics::PixelFormat::A8R8G8B8;
    SetState(Loaded);
}

void D3D9Texture::CopyFromBackBuffer(int32_t width, int32_t height) {
    ReleaseGpuTexture();
    contentVersion_++;
    pixels_.clear();
    CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
    // Without a render device or GPU device the handle stays 0, although the state still becomes
    // Loaded.
    if (device && device->GetGpuDevice()) gpuTexture_ = device->GetGpuDevice()->CopyBackBufferToTexture(width, height);
    gpuOnly_ = true;
    type_ = Texture2D;
    width_ = width;
    height_ = height;
    depth_ = 1;
    numMipLevels_ = 1;
    pixelFormat_ = CoreGraphics::PixelFormat::X8R8G8B8;
    SetState(Loaded);
}

uint8_t* D3D9Texture::Lock(int32_t& pitch) {
    // The pitch is always width times 4, even when null is returned.
    pitch = width_ * 4;
    return pixels_.empty() ? nullptr : pixels_.data();
}

void D3D9Texture::Unlock() {
    contentVersion_++;
    // The version bumps even when nothing is uploaded. An upload needs both a GPU texture and
    // pixels.
    if (!gpuTexture_ || pixels_.empty()) return;
    CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
    if (device && device->GetGpuDevice())
        device->GetGpuDevice()->UpdateTexture(gpuTexture_, width_, height_, pixels_.data(), width_ * 4);
}

uint32_t D3D9Texture::GetGpuTexture() {
    // A texture with pixels but no GPU texture gets one created once and cached. With neither, the
    // result is 0.
    if (gpuTexture_ || pixels_.empty()) return gpuTexture_;
    CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
    if (!device || !device->GetGpuDevice()) return 0;
    gpuTexture_ = device->GetGpuDevice()->CreateTexture(width_, height_, pixels_.data(), width_ * 4);
    return gpuTexture_;
}

void D3D9Texture::ReleaseGpuTexture() {
    if (!gpuTexture_) return;
    contentVersion_++;
    CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
    if (device && device->GetGpuDevice()) device->GetGpuDevice()->DestroyTexture(gpuTexture_);
    gpuTexture_ = 0;
}

void D3D9Texture::Unload() {
    ReleaseGpuTexture();
    pixels_.clear();
    // shrink_to_fit hands the pixel memory back instead of only emptying the vector.
    pixels_.shrink_to_fit();
    gpuOnly_ = false;
    Base::TextureBase::Unload();
}

}  // namespace Direct3D9
