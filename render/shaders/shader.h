// The shader resource class: one loaded effect file of the shader list.
#pragma once

#include "render/shaders/d3d9shader.h"

namespace CoreGraphics {

class Shader : public Direct3D9::D3D9Shader {
    VANTRIS_DECLARE_CLASS(Shader)
};

}  // namespace CoreGraphics
