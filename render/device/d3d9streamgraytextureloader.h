// The texture loader that also makes gray variants: an id holding "_grayscale" loads the
// ".jpg" named before it and turns its colours gray.
#pragma once

#include "render/device/d3d9streamtextureloader.h"

namespace Direct3D9 {

class D3D9StreamGrayTextureLoader : public D3D9StreamTextureLoader {
    VANTRIS_DECLARE_CLASS(D3D9StreamGrayTextureLoader)

    D3D9StreamGrayTextureLoader() : convertToGray_(false) {}

    bool OnLoadRequested() override;
    bool OnPending() override;
    bool SetupResourceFromStream(const RefPtr<IO::Stream>& stream) override;

    /// The file a resource id names: up to "_grayscale" plus ".jpg", or the id itself.
    static String FileNameOf(const String& id, bool* gray = nullptr);
    /// Gray = 0.3 red + 0.59 green + 0.11 blue, truncated; alpha kept.
    static void ConvertToGray(uint8_t* bgra, size_t texelCount);

private:
    void ConvertResourceToGray();

    bool convertToGray_;
};

}  // namespace Direct3D9
