/*
 * Answers the display questions of the Direct3D9 path through the platform window system: which
 * adapters and modes exist, what the desktop mode is, and where the main window goes.
 * ComputeWindowRect picks the requested mode, the default mode or the desktop, writing
 * displayMode_, fullScreen_, windowedAllowed_ and portrait_ as it goes. SetFullscreen and
 * OnResized reuse that choice and the letterbox fit, between an open render device's OnLostDevice
 * and ResetDevice.
 */
#include "render/display/d3d9displaydevice.h"

#include <cstring>

#include "foundation/core/debug.h"
#include "platform/display/picturefit.h"
#include "render/device/renderdevice.h"

VANTRIS_IMPLEMENT_CLASS(Direct3D9::D3D9DisplayDevice, "D9DD", Win32::Win32DisplayDevice)
VANTRIS_IMPLEMENT_SINGLETON(Direct3D9::D3D9DisplayDevice)

namespace Direct3D9 {

using CoreGraphics::DisplayMode;
using CoreGraphics::PixelFormat;

namespace {
PixelFormat::Code FormatOfBits(int32_t bits) { return bits == 16 ? PixelFormat::R5G6B5 : PixelFormat::X8R8G8B8; }

// Sets the mode's letterbox: the bars that fit the 4:3 virtual screen into its size, at the
// sides of a wider picture and above and below a narrower one (always above and below on a
// portrait monitor). A window's picture is fitted to its client area the same way.
void FitLetterbox(DisplayMode& mode, bool portrait) {
    const float w = float(mode.GetWidth()), h = float(mode.GetHeight());
    if (portrait) {
        mode.SetLetterboxOffsetX(0.0f);
        // The picture keeps its 4:3 shape across the full width: a 768 by 1024 portrait mode gets
        // (1024 − 576) / 2 = 224 above and below.
        mode.SetLetterboxOffsetY((h - w * 3.0f / 4.0f) / 2.0f);
        return;
    }
    // Non-portrait modes take their offsets from FitPicture, given the virtual screen size and the
    // mode's size.
    const Platform::PictureRect fit = Platform::FitPicture(1024.0f, 768.0f, w, h);
    mode.SetLetterboxOffsetX(fit.x);
    mode.SetLetterboxOffsetY(fit.y);
}
}  // namespace

D3D9DisplayDevice::D3D9DisplayDevice() { VANTRIS_CONSTRUCT_SINGLETON }

D3D9DisplayDevice::~D3D9DisplayDevice() { VANTRIS_DESTRUCT_SINGLETON }

bool D3D9DisplayDevice::AdapterExists(int32_t adapter) {
    // Valid adapters run from 0 to the window system's count minus one; a negative index gives
    // false.
    return adapter >= 0 && adapter < GetWindowSystem()->GetAdapterCount();
}

Array<DisplayMode> D3D9DisplayDevice::GetAvailableDisplayModes(int32_t adapter, PixelFormat::Code format) {
    Array<DisplayMode> modes;
    for (const Platform::DesktopMode& m : GetWindowSystem()->GetDisplayModes(adapter)) {
        // Depth is matched only through FormatOfBits, so a 24-bit and a 32-bit mode of one size
        // both count as X8R8G8B8.
        if (FormatOfBits(m.bitsPerPixel) != format) continue;
        DisplayMode mode;  // position (0, 0) and the default aspect stay, whatever the size
        mode.SetWidth(uint32_t(m.width));
        mode.SetHeight(uint32_t(m.height));
        mode.SetPixelFormat(format);
        bool known = false;
        // Skips a mode already in the list, so each size appears once per format even when the
        // window system lists it at several depths.
        for (int32_t i = 0; i < modes.Size() && !known; i++) known = modes[i] == mode;
        if (!known) modes.Append(mode);
    }
    return modes;
}

bool D3D9DisplayDevice::SupportsDisplayMode(int32_t adapter, const DisplayMode& mode) {
    Array<DisplayMode> modes = GetAvailableDisplayModes(adapter, mode.GetPixelFormat());
    for (int32_t i = 0; i < modes.Size(); i++)
        if (modes[i] == mode) return true;
    return false;
}

DisplayMode D3D9DisplayDevice::GetCurrentAdapterDisplayMode(int32_t adapter) {
    const Platform::DesktopMode primary = GetWindowSystem()->GetDesktopMode(0);
    const Platform::DesktopMode own = GetWindowSystem()->GetDesktopMode(adapter);
    return DisplayMode(0, 0, uint32_t(primary.width), uint32_t(primary.height), FormatOfBits(own.bitsPerPixel));
}

CoreGraphics::AdapterInfo D3D9DisplayDevice::GetAdapterInfo(int32_t adapter) {
    char driver[256] = {}, description[256] = {};
    // The names are read into zeroed 256-byte buffers whose size is passed along; the ids and
    // versions in the result stay 0.
    GetWindowSystem()->GetAdapterNames(adapter, driver, description, sizeof(driver));
    CoreGraphics::AdapterInfo info;
    info.driverName = driver;
    info.description = description;
    info.deviceName = description;
    return info;
}

DisplayMode D3D9DisplayDevice::ComputeWindowRect() {
    Platform::WindowSystem* system = GetWindowSystem();
    // With a parent window, none of the mode, flag or letterbox state below is touched.
    if (parentWindow_) {
        // A child window: the virtual screen's size at the origin of the parent's client
        // area (the window layer makes it a child of the foreign X11 window).
        DisplayMode mode(0, 0, 1024, 768, PixelFormat::InvalidPixelFormat);
        return mode;
    }
    const Platform::WindowRect monitor = system->GetMonitorRect(adapter_);
    const DisplayMode desktop = GetCurrentAdapterDisplayMode(0);
    Print("Current format: %d\n", int(desktop.GetPixelFormat()));
    // In this code portrait_ is set here and never cleared.
    if (monitor.x + monitor.width < monitor.y + monitor.height) portrait_ = true;

    // A desktop 1100 wide or less, or 800 high or less, counts as small: 1280 by 720 is small
    // because of its height.
    const bool small = desktop.GetWidth() <= 1100 || desktop.GetHeight() <= 800;
    // The fallback for each small-desktop branch and for the last one: take the desktop mode in
    // full screen and forbid windowed mode.
    auto useDesktop = [&]() {
        displayMode_ = desktop;
        fullScreen_ = true;
        windowedAllowed_ = false;
    };
    // First choice: the mode already in displayMode_; on a large desktop it stays and windowed
    // mode is allowed.
    if (SupportsDisplayMode(0, displayMode_)) {
        if (!small) {
            windowedAllowed_ = true;
            Print("Mode choose: 5\n");
        } else {
            useDesktop();
            Print("Mode choose: 4\n");
        }
    } else if (SupportsDisplayMode(0, DisplayMode())) {
        if (!small) {
            displayMode_ = DisplayMode();
            Print("Mode choose: 3\n");
        } else {
            useDesktop();
            Print("Mode choose: 2\n");
        }
    } else {
        useDesktop();
        Print("Mode choose: 1\n");
    }
    if (portrait_) {
        Print("portrait mode!\n");
        fullScreen_ = true;
    }

    DisplayMode answer;
    // Unfitted full screen centres the mode on the desktop: 1024 by 768 on a 1920 by 1080 desktop
    // with the monitor at 0, 0 goes to (448, 156).
    if (fullScreen_ && !fitToMonitor_) {
        const int32_t x = monitor.x + (int32_t(desktop.GetWidth()) - int32_t(displayMode_.GetWidth())) / 2;
        const int32_t y = monitor.y + (int32_t(desktop.GetHeight()) - int32_t(displayMode_.GetHeight())) / 2;
        answer = DisplayMode(x, y, displayMode_.GetWidth(), displayMode_.GetHeight(), displayMode_.GetPixelFormat());
    } else if (fullScreen_) {
        displayMode_.SetWidth(uint32_t(monitor.width));
        displayMode_.SetHeight(uint32_t(monitor.height));
        FitLetterbox(displayMode_, portrait_);
        answer = DisplayMode(monitor.x, monitor.y, uint32_t(monitor.width), uint32_t(monitor.height),
                             displayMode_.GetPixelFormat());
        answer.SetLetterboxOffsetX(displayMode_.GetLetterboxOffsetX());
        answer.SetLetterboxOffsetY(displayMode_.GetLetterboxOffsetY());
    } else {
        Print("Mode windowed!\n");
        const Platform::DesktopMode primary = system->GetDesktopMode(0);
        // Sizes the window so its client area is 1024 by 768: with frame 4 and caption 20 it is
        // 1032 by 796, centred on a 1920 by 1080 primary screen at (444, 142).
        const int32_t w = 1024 + 2 * system->GetFrameWidth();
        const int32_t h = 768 + system->GetCaptionHeight() + 2 * system->GetFrameWidth();
        answer = DisplayMode((primary.width - w) / 2, (primary.height - h) / 2, uint32_t(w), uint32_t(h),
                             displayMode_.GetPixelFormat());
    }
    answer.SetFullscreen(fullScreen_);
    answer.SetWindowedAllowed(windowedAllowed_);
    return answer;
}

void D3D9DisplayDevice::OnResized(int32_t width, int32_t height) {
    Win32::Win32DisplayDevice::OnResized(width, height);
    // A fitted full-screen picture follows its window: the back buffer takes the new size
    // and the letterbox is fitted to it again, so the picture keeps its shape and the mouse
    // mapping its bars. A minimised window (no area) keeps the picture it had.
    if (!fullScreen_ || !fitToMonitor_ || width < 1 || height < 1) return;
    if (uint32_t(width) == displayMode_.GetWidth() && uint32_t(height) == displayMode_.GetHeight()) return;
    // Only an existing, open render device is reset; otherwise only the mode is updated.
    CoreGraphics::RenderDevice* renderDevice =
        CoreGraphics::RenderDevice::HasInstance() && CoreGraphics::RenderDevice::Instance()->IsOpen()
            ? CoreGraphics::RenderDevice::Instance()
            : nullptr;
    // The device lets go before the size changes, and ResetDevice runs only once the new size and
    // letterbox are in displayMode_.
    if (renderDevice) renderDevice->OnLostDevice();
    displayMode_.SetWidth(uint32_t(width));
    displayMode_.SetHeight(uint32_t(height));
    FitLetterbox(displayMode_, portrait_);
    Print("\nResized %d, %d\n", int(width), int(height));
    if (renderDevice) renderDevice->ResetDevice();
}

void D3D9DisplayDevice::SetFullscreen(bool requested) {
    CoreGraphics::RenderDevice* renderDevice =
        CoreGraphics::RenderDevice::HasInstance() && CoreGraphics::RenderDevice::Instance()->IsOpen()
            ? CoreGraphics::RenderDevice::Instance()
            : nullptr;
    Platform::WindowSystem* system = GetWindowSystem();
    // fullScreen_ is set before ComputeWindowRect, which reads it to pick the full-screen
    // rectangle.
    if (requested && !fullScreen_) {
        if (renderDevice) renderDevice->OnLostDevice();
        fullScreen_ = true;
        DisplayMode mode = ComputeWindowRect();
        displayMode_ = mode;
        displayMode_.SetFullscreen(true);
        Print("\nFullscreen %f, %f, %f, %f\n", double(mode.GetXPos()), double(mode.GetYPos()),
              double(mode.GetWidth()), double(mode.GetHeight()));
        system->SetWindowPlacement({mode.GetXPos(), mode.GetYPos(), int32_t(mode.GetWidth()), int32_t(mode.GetHeight())}, true);
        if (renderDevice) renderDevice->ResetDevice();
    } else if (!requested && fullScreen_ && windowedAllowed_) {
        fullScreen_ = false;
        if (renderDevice) renderDevice->OnLostDevice();
        DisplayMode mode = ComputeWindowRect();
        displayMode_ = mode;
        displayMode_.SetFullscreen(false);
        Print("\nWindow %f, %f, %f, %f\n", double(mode.GetXPos()), double(mode.GetYPos()), double(mode.GetWidth()),
              double(mode.GetHeight()));
        system->SetWindowPlacement({mode.GetXPos(), mode.GetYPos(), int32_t(mode.GetWidth()), int32_t(mode.GetHeight())}, false);
        if (renderDevice) renderDevice->ResetDevice();
    }
}

}  // namespace Direct3D9
