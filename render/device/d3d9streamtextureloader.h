// Loads a texture from an image file (PNG, JPEG or DDS, told apart by content): the image
// becomes an A8R8G8B8 texture of one level whose sides are rounded up to powers of two,
// with the image in the top-left corner; a grey PNG mask beside the file gives its alpha.
#pragma once

#include "render/resources/streamresourceloader.h"

namespace Direct3D9 {

class D3D9StreamTextureLoader : public Resources::StreamResourceLoader {
    VANTRIS_DECLARE_CLASS(D3D9StreamTextureLoader)

    bool SetupResourceFromStream(const RefPtr<IO::Stream>& stream) override;

    /// The mask file of a texture file: its extension replaced by ".png", assigns resolved.
    static String AlphaFileName(const String& name);
    /// Takes the texels' alpha from the mask file; false when it cannot be read.
    static bool ApplyAlphaFromPng(uint8_t* bgra, int32_t width, int32_t height, const String& maskLocation);
    /// The smallest power of two not below the value.
    static int32_t PowerOfTwo(int32_t value);

protected:
    /// Decodes the stream into the resource; `loaderName` prefixes the fatal messages.
    bool LoadTexture(const RefPtr<IO::Stream>& stream, const String& name, bool grayLoader);
};

}  // namespace Direct3D9
