// A two-dimensional texture as the rest of the system creates and names it.
#pragma once

#include "render/device/d3d9texture.h"

namespace CoreGraphics {

class Texture : public Direct3D9::D3D9Texture {
    VANTRIS_DECLARE_CLASS(Texture)
};

}  // namespace CoreGraphics
VANTRIS_REGISTER_CLASS(CoreGraphics::Texture);
