// The window level of the display device: the main window, its message pump and the
// translation of window events into display events, with mouse positions mapped onto the
// 1024 by 768 virtual screen and virtual keys translated into engine key codes. The
// window itself comes from the platform window layer.
#pragma once

#include "foundation/math/float2.h"
#include "platform/display/windowsystem.h"
#include "render/display/displaydevicebase.h"
#include "render/input/key.h"

namespace Win32 {

class Win32DisplayDevice : public Base::DisplayDeviceBase {
    VANTRIS_DECLARE_CLASS(Win32DisplayDevice)
    VANTRIS_DECLARE_SINGLETON(Win32DisplayDevice)

public:

    /// Window styles, as the window class names them (kept for the placement rules).
    static constexpr uint32_t kWindowedStyle = 0x90CA0000;
    static constexpr uint32_t kFullScreenStyle = 0x90000000;
    static constexpr uint32_t kChildStyle = 0x50000000;

    Win32DisplayDevice();
    ~Win32DisplayDevice() override;

    /// The base Open, then the window.
    bool Open() override;
    /// The window goes, then the base Close.
    void Close() override;
    /// Dispatches every pending window event; nothing without a window.
    void ProcessWindowMessages() override;

    virtual bool OpenWindow();
    virtual void CloseWindow();
    /// The rectangle of the window in screen pixels; the placement rules are one level up.
    virtual CoreGraphics::DisplayMode ComputeWindowRect();

    // What the window procedure does with each window event.
    virtual void OnMinimized();
    virtual void OnRestored();
    void OnMaximized();
    virtual void OnSetCursor();
    virtual void OnPaint();
    virtual void OnSetFocus();
    virtual void OnKillFocus();
    virtual void OnCloseRequested();
    virtual void OnToggleFullscreen();
    /// The client area became width by height pixels (the user or the window manager).
    virtual void OnResized(int32_t width, int32_t height);
    virtual void OnKeyDown(int32_t virtualKey);
    virtual void OnKeyUp(int32_t virtualKey);
    virtual void OnChar(uint32_t character);
    /// button 0 left, 1 right, 2 middle; kind is Platform::WindowEvent's button kind.
    virtual void OnMouseButton(int32_t kind, int32_t button, int32_t x, int32_t y);
    virtual void OnMouseMove(int32_t x, int32_t y);
    virtual void OnMouseWheel(int32_t delta);

    /// In full screen the window is restored to cover the monitor again.
    void RestoreFullscreenPlacement();
    /// The size of the back buffer the game draws: the mode's in full screen (the virtual
    /// screen letterboxed inside), the virtual screen's in a window.
    void GetBackBufferSize(int32_t& width, int32_t& height) const;
    /// Client pixel position to the virtual screen, through the back buffer as it is shown
    /// (fitted to the client area in its shape) and the letterbox inside it; the back
    /// buffer pixel under the pointer is kept as the last mouse pixel.
    float2 PixelToScreenPos(int32_t x, int32_t y);
    float2 PixelToNormalizedPos(const float2& pixel);
    /// Windows virtual key to engine key code; InvalidKey when the key has none.
    static Input::Key::Code TranslateKeyCode(int32_t virtualKey);

    /// The main window's handle, null before OpenWindow, after CloseWindow and after a close
    /// request.
    void* GetHwnd() const { return window_; }
    /// The back buffer pixel under the pointer at its last event.
    const float2& GetLastMousePixel() const { return lastMousePixel_; }
    bool IsCursorInClient() const { return cursorInClient_; }
    /// Times the window asked to be drawn again (exposed, restored, maximized, focused):
    /// a frame that repeats the last one must still reach the window after such a request.
    int32_t GetRepaintRequestCount() const { return repaintRequests_; }
    /// The platform window layer this device uses.
    Platform::WindowSystem* GetWindowSystem() const;

protected:
    /// Hands one window event to its operation, as the window procedure does.
    void Dispatch(const Platform::WindowEvent& event);

    void* window_;
    uint32_t windowedStyle_;
    uint32_t fullScreenStyle_;
    uint32_t childStyle_;
    bool cursorInClient_;
    float2 lastMousePixel_;

private:
    class Sink : public Platform::WindowEventSink {
    public:
        explicit Sink(Win32DisplayDevice* device) : device_(device) {}
        void OnWindowEvent(const Platform::WindowEvent& event) override { device_->Dispatch(event); }

    private:
        Win32DisplayDevice* device_;
    };
    Sink sink_;
    int32_t repaintRequests_ = 0;
};

}  // namespace Win32
