// The shader loader class the shader server gives each shader.
#pragma once

#include "render/shaders/d3d9streamshaderloader.h"

namespace CoreGraphics {

class StreamShaderLoader : public Direct3D9::D3D9StreamShaderLoader {
    VANTRIS_DECLARE_CLASS(StreamShaderLoader)
};

}  // namespace CoreGraphics
