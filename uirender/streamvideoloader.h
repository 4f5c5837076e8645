// Makes a video type's texture from its size file (two lines: width and height of the
// frames), each side raised to a power of two. A missing size file, or a size above
// 4096, fails the texture with a warning naming the file.
#pragma once

#include "render/resources/streamresourceloader.h"

namespace Direct3D9 {

class D3D9StreamVideoLoader : public Resources::StreamResourceLoader {
    VANTRIS_DECLARE_CLASS(D3D9StreamVideoLoader)

public:
    bool SetupResourceFromStream(const RefPtr<IO::Stream>& stream) override;
    /// The texture side for a frame side: the first power of two not below it (1 for 0
    /// or less); sides above 2048 stay as they are.
    static int32_t TextureSide(int32_t side);
    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }

private:
    int32_t width_ = 512;
    int32_t height_ = 512;
};

}  // namespace Direct3D9

namespace CoreGraphics {

class StreamVideoLoader : public Direct3D9::D3D9StreamVideoLoader {
    VANTRIS_DECLARE_CLASS(StreamVideoLoader)
};

}  // namespace CoreGraphics

VANTRIS_REGISTER_CLASS(Direct3D9::D3D9StreamVideoLoader);
VANTRIS_REGISTER_CLASS(CoreGraphics::StreamVideoLoader);
