// The display device the graphics handler creates: owns the main window and its display
// mode (see its levels: DisplayDeviceBase, Win32DisplayDevice, D3D9DisplayDevice).
#pragma once

#include "render/display/d3d9displaydevice.h"

namespace CoreGraphics {

class DisplayDevice : public Direct3D9::D3D9DisplayDevice {
    VANTRIS_DECLARE_CLASS(DisplayDevice)
    VANTRIS_DECLARE_SINGLETON(DisplayDevice)

public:

    DisplayDevice();
    ~DisplayDevice() override;
};

}  // namespace CoreGraphics
