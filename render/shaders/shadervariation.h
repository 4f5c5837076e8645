// The shader variation class the rest of the system sees.
#pragma once

#include "render/shaders/d3d9shadervariation.h"

namespace CoreGraphics {

class ShaderVariation : public Direct3D9::D3D9ShaderVariation {
    VANTRIS_DECLARE_CLASS(ShaderVariation)
};

}  // namespace CoreGraphics
