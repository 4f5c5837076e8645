// The texture loader class that the resource mappers create for textures and their gray
// variants.
#pragma once

#include "render/device/d3d9streamgraytextureloader.h"

namespace CoreGraphics {

class StreamTextureLoader : public Direct3D9::D3D9StreamGrayTextureLoader {
    VANTRIS_DECLARE_CLASS(StreamTextureLoader)
};

}  // namespace CoreGraphics
VANTRIS_REGISTER_CLASS(CoreGraphics::StreamTextureLoader);
