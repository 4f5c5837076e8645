/*
 * Window level of the input server. Open attaches a display-event handler to the display device,
 * starts relative mouse reading and attaches a default keyboard and mouse. Each frame, OnFrame
 * first turns queued display events into input events, then reads this frame's relative motion,
 * and only then runs the base frame. Close removes the handler from the device before shutting
 * down relative reading and the base.
 */
#include "render/input/win32inputserver.h"

#include "platform/display/windowsystem.h"
#include "render/display/display.h"
#include "render/display/displaydevice.h"
#include "render/input/keyboard.h"
#include "render/input/mouse.h"

VANTRIS_IMPLEMENT_CLASS(Win32::Win32InputServer, "W3IS", Base::InputServerBase)
VANTRIS_IMPLEMENT_SINGLETON(Win32::Win32InputServer)

namespace Win32 {

Win32InputServer::Win32InputServer() : relativeMouseOpen_(false), mouseMotion_(0, 0) { VANTRIS_CONSTRUCT_SINGLETON }

Win32InputServer::~Win32InputServer() {
    // A server still open when destroyed is closed here, which detaches its handler from the
    // display device.
    if (isOpen_) Close();
    VANTRIS_DESTRUCT_SINGLETON
}

void Win32InputServer::Open() {
    Base::InputServerBase::Open();
    SetupDirectInput();
    eventHandler_ = Win32InputDisplayEventHandler::Create();
    // Without a display device the handler is created but attached to nothing, so no display
    // events reach the server.
    if (CoreGraphics::DisplayDevice::HasInstance())
        CoreGraphics::DisplayDevice::Instance()->AttachEventHandler(eventHandler_.Get());
    defaultKeyboard_ = Input::Keyboard::Create();
    AttachInputHandler(1, defaultKeyboard_.Get());
    defaultMouse_ = Input::Mouse::Create();
    if (Graphics::Display::HasInstance()) {
        const CoreGraphics::DisplayMode& mode = Graphics::Display::Instance()->GetDisplayMode();
        // The mouse gets the display mode's size in pixels, for example 1280 by 720 becomes (1280,
        // 720); without a display it is not set here.
        defaultMouse_->SetDisplaySize(float2(float(mode.GetWidth()), float(mode.GetHeight())));
    }
    AttachInputHandler(1, defaultMouse_.Get());
}

void Win32InputServer::Close() {
    if (eventHandler_ && CoreGraphics::DisplayDevice::HasInstance())
        CoreGraphics::DisplayDevice::Instance()->RemoveEventHandler(eventHandler_.Get());
    ShutdownDirectInput();
    Base::InputServerBase::Close();
}

void Win32InputServer::OnFrame() {
    if (eventHandler_) eventHandler_->HandlePendingEvents();
    ReadMouseMotion();
    Base::InputServerBase::OnFrame();
}

void Win32InputServer::SetupDirectInput() {
    // The window layer gives relative motion once it has a display; the rest of the input
    // path does not depend on it.
    relativeMouseOpen_ = CoreGraphics::DisplayDevice::HasInstance() && CoreGraphics::DisplayDevice::Instance()->GetHwnd();
    if (relativeMouseOpen_) {
        int32_t dx = 0, dy = 0;
        // This first read discards motion gathered before opening, so the first frame's motion
        // starts from zero.
        Platform::GetWindowSystem()->ReadRelativeMouseMotion(dx, dy);  // start from zero
    }
}

void Win32InputServer::ShutdownDirectInput() { relativeMouseOpen_ = false; }

void Win32InputServer::ReadMouseMotion() {
    // Reset before the check so a closed reader reports no motion rather than last frame's.
    mouseMotion_ = float2(0, 0);
    if (!relativeMouseOpen_) return;
    int32_t dx = 0, dy = 0;
    Platform::GetWindowSystem()->ReadRelativeMouseMotion(dx, dy);
    // Counts are scaled by 0.1, for example dx = 25 gives 2.5.
    mouseMotion_ = float2(float(dx) * 0.1f, float(dy) * 0.1f);
}

}  // namespace Win32
