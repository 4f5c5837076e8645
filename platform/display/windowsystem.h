// The window layer's contract: one main window with its event pump, the desktop and its
// modes, the system cursor, and the OpenGL context that the GPU layer draws into. The
// engine's display device calls only this header; back ends: SDL2 (sdlwindowsystem.cc)
// and a null back end with no window and scripted events (nullwindowsystem.cc).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform {

/// One window event, already in the terms the display device speaks: keys as Windows
/// virtual-key codes, mouse positions in client pixels.
struct WindowEvent {
    enum Kind {
        CloseRequested,
        Minimized,
        Maximized,
        Restored,
        FocusGained,
        FocusLost,
        Paint,
        SetCursor,          // the pointer entered or left the client area (inClient)
        KeyDown,            // virtualKey
        KeyUp,              // virtualKey
        Character,          // character (a Unicode code point)
        MouseMove,          // x, y
        MouseButtonDown,    // button 0 left, 1 right, 2 middle; x, y
        MouseButtonUp,
        MouseButtonDoubleClick,
        MouseWheel,         // wheelDelta, positive forward
        ToggleFullscreen,   // the Alt+Enter accelerator
        Resized,            // the client area's new size: x the width, y the height
    };
    Kind kind = Paint;
    int32_t virtualKey = 0;
    uint32_t character = 0;
    int32_t button = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t wheelDelta = 0;
    bool inClient = true;
};

struct WindowRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct DesktopMode {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 32;
};

/// Receives the events of one pump, in arrival order.
class WindowEventSink {
public:
    virtual ~WindowEventSink() = default;
    /// Called once per event while PumpEvents runs, on the pumping thread.
    virtual void OnWindowEvent(const WindowEvent& event) = 0;
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    /// Called once before anything else; false when no display can be reached.
    virtual bool Initialize() = 0;
    /// Whether the back end gives a real OpenGL context (false for the null back end).
    virtual bool HasGpu() const = 0;

    // Desktop and adapters.
    virtual int32_t GetAdapterCount() = 0;
    /// The desktop mode of an adapter (the primary screen's size for any adapter).
    virtual DesktopMode GetDesktopMode(int32_t adapter) = 0;
    /// Every display mode of an adapter, refresh rates folded.
    virtual std::vector<DesktopMode> GetDisplayModes(int32_t adapter) = 0;
    /// The monitor rectangle of an adapter in desktop coordinates.
    virtual WindowRect GetMonitorRect(int32_t adapter) = 0;
    /// Window frame metrics (0 where the window manager draws the frame).
    virtual int32_t GetCaptionHeight() = 0;
    virtual int32_t GetFrameWidth() = 0;
    /// Adapter description strings (driver, renderer).
    virtual void GetAdapterNames(int32_t adapter, char* driver, char* description, int size) = 0;

    // The main window.
    /// Called when the display device opens its window; rect is the outer rectangle.
    virtual bool OpenWindow(const char* title, const WindowRect& rect, bool fullScreen, void* parent) = 0;
    /// Called when the display device closes; destroys the window and its context.
    virtual void CloseWindow() = 0;
    /// Message boxes go on screen from now on, before the window opens and after it closes
    /// as well, where a player can close them (a back end with a screen). The start-up
    /// checks report before there is a window.
    virtual void ShowMessageBoxesOnScreen() {}
    virtual bool IsWindowOpen() const = 0;
    /// Opaque handle of the main window (null without one).
    virtual void* GetNativeWindow() const = 0;
    virtual void SetWindowTitle(const char* title) = 0;
    /// Called on a change between full screen and window.
    virtual void SetWindowPlacement(const WindowRect& rect, bool fullScreen) = 0;
    virtual void HideWindow() = 0;
    virtual void MinimizeWindow() = 0;
    virtual void RestoreWindow() = 0;
    /// Whether the window has the keyboard focus as far as the events read so far tell:
    /// an event handed on by PumpEvents may be older than the state this reports.
    virtual bool HasInputFocus() const = 0;
    /// Client area size in pixels; false without a window.
    virtual bool GetClientSize(int32_t& width, int32_t& height) const = 0;
    /// 0 no cursor, 1 arrow, 2 hand.
    virtual void SetSystemCursor(int32_t shape) = 0;
    /// Hands every pending event of the main window to the sink.
    virtual void PumpEvents(WindowEventSink& sink) = 0;
    /// Relative mouse motion in device counts since the last call.
    virtual void ReadRelativeMouseMotion(int32_t& dx, int32_t& dy) = 0;

    // OpenGL context on the main window.
    /// Called by the render device when it opens; makes the context current.
    virtual bool CreateGpuContext(bool verticalSync) = 0;
    virtual void DestroyGpuContext() = 0;
    /// Shows the finished back buffer.
    virtual void SwapBuffers() = 0;
    /// Size of the drawable in pixels.
    virtual void GetDrawableSize(int32_t& width, int32_t& height) const = 0;
};

/// The process's window system: SDL2 unless VANTRIS_DISPLAY=null or SetWindowSystem
/// installed another. Created on first use, initialised by the caller.
WindowSystem* GetWindowSystem();
/// Replaces the process's window system (tests install the null one); takes ownership.
void SetWindowSystem(std::unique_ptr<WindowSystem> system);

std::unique_ptr<WindowSystem> CreateSdlWindowSystem();
std::unique_ptr<WindowSystem> CreateNullWindowSystem();

}  // namespace Platform
