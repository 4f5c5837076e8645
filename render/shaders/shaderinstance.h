// The shader instance class users hold: made by a shader's CreateShaderInstance (through
// the shader server), ended with Discard.
#pragma once

#include "render/shaders/d3d9shaderinstance.h"

namespace CoreGraphics {

class ShaderInstance : public Direct3D9::D3D9ShaderInstance {
    VANTRIS_DECLARE_CLASS(ShaderInstance)
};

}  // namespace CoreGraphics
