// The null window back end: no window on screen, no GPU, a desktop of a chosen size and
// events that a test script pushes. It shows a porter the least a back end must do.
#pragma once

#include <deque>
#include <string>

#include "platform/display/windowsystem.h"

namespace Platform {

class NullWindowSystem : public WindowSystem {
public:
    bool Initialize() override { return true; }
    bool HasGpu() const override { return false; }

    int32_t GetAdapterCount() override { return 1; }
    DesktopMode GetDesktopMode(int32_t adapter) override;
    std::vector<DesktopMode> GetDisplayModes(int32_t adapter) override;
    WindowRect GetMonitorRect(int32_t adapter) override;
    int32_t GetCaptionHeight() override { return captionHeight; }
    int32_t GetFrameWidth() override { return frameWidth; }
    void GetAdapterNames(int32_t adapter, char* driver, char* description, int size) override;

    bool OpenWindow(const char* title, const WindowRect& rect, bool fullScreen, void* parent) override;
    void CloseWindow() override;
    bool IsWindowOpen() const override { return open_; }
    void* GetNativeWindow() const override { return open_ ? const_cast<NullWindowSystem*>(this) : nullptr; }
    void SetWindowTitle(const char* title) override { title_ = title ? title : ""; }
    void SetWindowPlacement(const WindowRect& rect, bool fullScreen) override;
    void HideWindow() override { hidden = true; }
    void MinimizeWindow() override {
        minimized = true;
        minimizeRequests++;
    }
    void RestoreWindow() override { minimized = false; }
    /// As a real window layer tells it: by the last focus event of the pump under way.
    bool HasInputFocus() const override { return open_ && inputFocus_; }
    bool GetClientSize(int32_t& width, int32_t& height) const override;
    void SetSystemCursor(int32_t shape) override { cursorShape = shape; }
    void PumpEvents(WindowEventSink& sink) override;
    void ReadRelativeMouseMotion(int32_t& dx, int32_t& dy) override {
        dx = motionX;
        dy = motionY;
        motionX = motionY = 0;
    }

    bool CreateGpuContext(bool) override { return open_; }
    void DestroyGpuContext() override {}
    void SwapBuffers() override { swapCount++; }
    void GetDrawableSize(int32_t& width, int32_t& height) const override;

    /// Queues an event for the next pump.
    void PushEvent(const WindowEvent& event) { pending_.push_back(event); }
    /// Resizes the window as a user or window manager would: its client area becomes
    /// width by height, and a Resized event is queued.
    void ResizeClientArea(int32_t width, int32_t height);
    const std::string& GetTitle() const { return title_; }
    const WindowRect& GetWindowRect() const { return rect_; }
    bool IsFullScreen() const { return fullScreen_; }

    // The scripted desktop; change before the display opens.
    DesktopMode desktop{1920, 1080, 32};
    WindowRect monitor{0, 0, 1920, 1080};
    std::vector<DesktopMode> modes{{640, 480, 32}, {800, 600, 32}, {1024, 768, 32}, {1280, 1024, 32}, {1920, 1080, 32}};
    int32_t captionHeight = 0;
    int32_t frameWidth = 0;
    int32_t cursorShape = 1;
    int32_t swapCount = 0;
    int32_t motionX = 0;
    int32_t motionY = 0;
    bool hidden = false;
    bool minimized = false;
    int32_t minimizeRequests = 0;

private:
    std::deque<WindowEvent> pending_;
    std::string title_;
    WindowRect rect_;
    bool fullScreen_ = false;
    bool open_ = false;
    bool inputFocus_ = false;
};

}  // namespace Platform
