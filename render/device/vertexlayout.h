// The vertex layout class the rest of the system creates.
#pragma once

#include "render/device/d3d9vertexlayout.h"

namespace CoreGraphics {

class VertexLayout : public Win360::D3D9VertexLayout {
    VANTRIS_DECLARE_CLASS(VertexLayout)
};

}  // namespace CoreGraphics
