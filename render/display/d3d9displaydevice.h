// The adapter level of the display device: adapters and display modes, where the main
// window goes, how the 1024 by 768 virtual screen is letterboxed in full screen, and the
// change between full screen and window while the game runs.
#pragma once

#include "render/display/win32displaydevice.h"

namespace Direct3D9 {

class D3D9DisplayDevice : public Win32::Win32DisplayDevice {
    VANTRIS_DECLARE_CLASS(D3D9DisplayDevice)
    VANTRIS_DECLARE_SINGLETON(D3D9DisplayDevice)

public:

    D3D9DisplayDevice();
    ~D3D9DisplayDevice() override;

    bool AdapterExists(int32_t adapter) override;
    Array<CoreGraphics::DisplayMode> GetAvailableDisplayModes(int32_t adapter, CoreGraphics::PixelFormat::Code format) override;
    bool SupportsDisplayMode(int32_t adapter, const CoreGraphics::DisplayMode& mode) override;
    /// The desktop mode: the primary screen's size, the adapter's format.
    CoreGraphics::DisplayMode GetCurrentAdapterDisplayMode(int32_t adapter) override;
    CoreGraphics::AdapterInfo GetAdapterInfo(int32_t adapter) override;
    /// Chooses the mode and the window rectangle; writes the choice into the device.
    CoreGraphics::DisplayMode ComputeWindowRect() override;
    /// Enters or leaves full screen, around a device reset.
    void SetFullscreen(bool fullScreen) override;
    /// In fitted full screen the picture takes the new size with its letterbox fitted again,
    /// around a device reset.
    void OnResized(int32_t width, int32_t height) override;
};

}  // namespace Direct3D9
