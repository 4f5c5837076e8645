// The render device the rest of the system names: the one GPU device of the process (see
// its levels: RenderDeviceBase and D3D9RenderDevice).
#pragma once

#include "render/device/d3d9renderdevice.h"

namespace CoreGraphics {

class RenderDevice : public Direct3D9::D3D9RenderDevice {
    VANTRIS_DECLARE_CLASS(RenderDevice)
    VANTRIS_DECLARE_SINGLETON(RenderDevice)

public:

    RenderDevice();
    ~RenderDevice() override;
};

}  // namespace CoreGraphics
