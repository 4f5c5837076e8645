/*
 * Stands in for a real window with members alone: OpenWindow, SetWindowPlacement and
 * ResizeClientArea set the rectangle and mode, and GetClientSize derives the client area from
 * them. Events that tests push, or that ResizeClientArea queues, wait until PumpEvents hands them
 * to the sink, followed by the input script's steps.
 */
#include "platform/display/nullwindowsystem.h"

#include <cstdio>

#include "platform/display/inputscript.h"

namespace Platform {

DesktopMode NullWindowSystem::GetDesktopMode(int32_t) { return desktop; }

std::vector<DesktopMode> NullWindowSystem::GetDisplayModes(int32_t) { return modes; }

WindowRect NullWindowSystem::GetMonitorRect(int32_t) { return monitor; }

void NullWindowSystem::GetAdapterNames(int32_t, char* driver, char* description, int size) {
    std::snprintf(driver, size_t(size), "null");
    std::snprintf(description, size_t(size), "Null display");
}

bool NullWindowSystem::OpenWindow(const char* title, const WindowRect& rect, bool fullScreen, void*) {
    title_ = title ? title : "";
    rect_ = rect;
    fullScreen_ = fullScreen;
    open_ = true;
    hidden = false;
    inputFocus_ = true;
    return true;
}

void NullWindowSystem::CloseWindow() {
    open_ = false;
    // Events still queued are dropped, so none reaches a window opened later.
    pending_.clear();
}

void NullWindowSystem::SetWindowPlacement(const WindowRect& rect, bool fullScreen) {
    rect_ = rect;
    fullScreen_ = fullScreen;
}

void NullWindowSystem::ResizeClientArea(int32_t width, int32_t height) {
    const bool framed = !fullScreen_;
    // The framed rectangle adds the frame on both sides and the caption once: with frameWidth 4
    // and captionHeight 20, an 800 by 600 client area makes 808 by 628, which GetClientSize turns
    // back into 800 by 600.
    rect_.width = width + (framed ? 2 * frameWidth : 0);
    rect_.height = height + (framed ? captionHeight + 2 * frameWidth : 0);
    WindowEvent event;
    event.kind = WindowEvent::Resized;
    event.x = width;
    event.y = height;
    PushEvent(event);
}

bool NullWindowSystem::GetClientSize(int32_t& width, int32_t& height) const {
    if (!open_) return false;
    if (fullScreen_) {
        width = rect_.width;
        height = rect_.height;
    } else {
        width = rect_.width - 2 * frameWidth;
        height = rect_.height - captionHeight - 2 * frameWidth;
    }
    return true;
}

void NullWindowSystem::PumpEvents(WindowEventSink& sink) {
    // The window's state follows every event queued before any is handed on, as SDL reads
    // all that the server has sent first.
    for (const WindowEvent& event : pending_) {
        // When several focus events are queued, the last one decides the focus every handler sees.
        if (event.kind == WindowEvent::FocusGained) inputFocus_ = true;
        if (event.kind == WindowEvent::FocusLost) inputFocus_ = false;
    }
    // An event handler may close the window; what is left stays for nobody.
    while (open_ && !pending_.empty()) {
        WindowEvent event = pending_.front();
        pending_.pop_front();
        sink.OnWindowEvent(event);
    }
    // Script steps come after the queued events, and none come once a handler has closed the
    // window.
    if (open_) PumpInputScript(sink);
}

void NullWindowSystem::GetDrawableSize(int32_t& width, int32_t& height) const {
    // A closed window reports a drawable of 0 by 0.
    if (!GetClientSize(width, height)) width = height = 0;
}

}  // namespace Platform
