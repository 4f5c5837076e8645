// The shader server the graphics handler creates (see ShaderServerBase, D3D9ShaderServer).
#pragma once

#include "render/shaders/d3d9shaderserver.h"

namespace CoreGraphics {

class ShaderServer : public Direct3D9::D3D9ShaderServer {
    VANTRIS_DECLARE_CLASS(ShaderServer)
    VANTRIS_DECLARE_SINGLETON(ShaderServer)

public:

    ShaderServer();
    ~ShaderServer() override;
};

}  // namespace CoreGraphics
