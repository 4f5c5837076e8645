// The render target class the rest of the system names.
#pragma once

#include "render/device/d3d9rendertarget.h"

namespace CoreGraphics {

class RenderTarget : public Direct3D9::D3D9RenderTarget {
    VANTRIS_DECLARE_CLASS(RenderTarget)
};

}  // namespace CoreGraphics
