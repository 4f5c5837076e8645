// The texture a video type's videos upload their frames into: a plain device texture
// under its own class, so the resource manager gives it its own mapper and loader.
#pragma once

#include "render/device/texture.h"

namespace CoreGraphics {

class VideoTexture : public CoreGraphics::Texture {
    VANTRIS_DECLARE_CLASS(VideoTexture)
};

}  // namespace CoreGraphics

VANTRIS_REGISTER_CLASS(CoreGraphics::VideoTexture);
