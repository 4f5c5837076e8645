// A two-dimensional texture as the rest of the system creates and names it (the gray
// variant's class; whether a texture turns gray depends only on its id).
#pragma once

#include "render/device/d3d9texture.h"

namespace CoreGraphics {

class GrayScaleTexture : public Direct3D9::D3D9Texture {
    VANTRIS_DECLARE_CLASS(GrayScaleTexture)
};

}  // namespace CoreGraphics
VANTRIS_REGISTER_CLASS(CoreGraphics::GrayScaleTexture);
