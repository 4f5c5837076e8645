// The device level of a texture: A8R8G8B8 texels kept in memory (the "managed pool", which
// survives device loss and backs Lock/Unlock) and their copy on the GPU, made on first use
// and refreshed at Unlock.
#pragma once

#include <vector>

#include "render/device/texturebase.h"

namespace Direct3D9 {

class D3D9Texture : public Base::TextureBase {
    VANTRIS_DECLARE_CLASS(D3D9Texture)

    D3D9Texture();
    ~D3D9Texture() override;

    /// Takes over BGRA texels of a two-dimensional texture (one level) and becomes Loaded.
    void SetupFromPixels(int32_t width, int32_t height, std::vector<uint8_t>&& bgra);
    /// Takes over a GPU texture of that size (kept on the GPU only; a render target's
    /// resolve texture).
    void SetupFromGpuTexture(uint32_t gpuTexture, int32_t width, int32_t height);
    /// Replaces the image by a copy of the current back buffer (kept on the GPU only).
    void CopyFromBackBuffer(int32_t width, int32_t height);
    /// Level 0's texels for reading and writing (rows `pitch` bytes apart); null when
    /// the texture holds no image in memory.
    uint8_t* Lock(int32_t& pitch);
    /// Uploads the texels changed under the lock.
    void Unlock();
    /// The GPU texture (uploaded on first use); 0 without an image or a device.
    uint32_t GetGpuTexture();
    /// Uploads the GPU copy now.
    void PrepareForFirstUse() override { GetGpuTexture(); }
    const std::vector<uint8_t>& GetPixels() const { return pixels_; }
    void Unload() override;
    /// Changes with every change of the image (set up, copied, unlocked, resolved into,
    /// its GPU copy released): a drawer that remembers it knows whether a picture it drew
    /// from the texture would still look the same.
    uint32_t GetContentVersion() const { return contentVersion_; }
    /// Notes that the GPU texture was written from outside (a render target resolved into it).
    void NoteContentChanged() { contentVersion_++; }

private:
    void ReleaseGpuTexture();

    std::vector<uint8_t> pixels_;
    uint32_t gpuTexture_;
    bool gpuOnly_;
    uint32_t contentVersion_;
};

}  // namespace Direct3D9
