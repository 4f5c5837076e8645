/*
 * Turns one queued display event into at most one input event and puts it to the input server.
 * HandleEvent is called for each queued event when the server's OnFrame calls HandlePendingEvents.
 * It returns true only when an event reached the server; a close request sets the server's quit
 * flag instead of becoming input.
 */
#include "render/input/win32inputdisplayeventhandler.h"

#include "render/input/inputserver.h"

VANTRIS_IMPLEMENT_CLASS(Win32::Win32InputDisplayEventHandler, "WIEH", CoreGraphics::ThreadSafeDisplayEventHandler)

namespace Win32 {

using CoreGraphics::DisplayEvent;
using Input::InputEvent;

bool Win32InputDisplayEventHandler::HandleEvent(const DisplayEvent& event) {
    Input::InputServer* server = Input::InputServer::Instance();
    // Without an input server the event is dropped and reported as unhandled.
    if (!server) return false;
    InputEvent input;
    switch (event.GetEventCode()) {
    // A close is not forwarded as input: the quit flag is set and false returned, so no input
    // event is queued for it.
    case DisplayEvent::CloseRequested:
        server->SetQuitRequested(true);
        return false;
    // Minimizing is reported as a focus loss and restoring as a focus gain, so handlers see one
    // event for either cause.
    case DisplayEvent::DisplayMinimized:
    case DisplayEvent::KillFocus: input.SetType(InputEvent::FocusLost); break;
    case DisplayEvent::DisplayRestored:
    case DisplayEvent::SetFocus: input.SetType(InputEvent::FocusGained); break;
    case DisplayEvent::SetCursor:
        input.SetType(InputEvent::SetCursor);
        input.SetFlag(event.GetFlag());
        break;
    case DisplayEvent::KeyDown:
    case DisplayEvent::KeyUp:
        input.SetType(event.GetEventCode() == DisplayEvent::KeyDown ? InputEvent::KeyDown : InputEvent::KeyUp);
        // The cast keeps the display's key number unchanged, so that number is read as an
        // Input::Key code; the mouse button cast below works the same way.
        input.SetKey(Input::Key::Code(event.GetKey()));
        break;
    case DisplayEvent::Character:
        input.SetType(InputEvent::Character);
        input.SetChar(event.GetChar());
        break;
    case DisplayEvent::MouseMove:
        input.SetType(InputEvent::MouseMove);
        input.SetAbsMousePos(event.GetAbsMousePos());
        input.SetNormMousePos(event.GetNormMousePos());
        input.SetFlag(event.GetFlag());
        break;
    case DisplayEvent::MouseButtonDown:
    case DisplayEvent::MouseButtonUp:
    case DisplayEvent::MouseButtonDoubleClick:
        // A double click fails both tests and takes the last branch.
        input.SetType(event.GetEventCode() == DisplayEvent::MouseButtonDown ? InputEvent::MouseButtonDown
                      : event.GetEventCode() == DisplayEvent::MouseButtonUp ? InputEvent::MouseButtonUp
                                                                            : InputEvent::MouseButtonDoubleClick);
        input.SetMouseButton(Input::MouseButton::Code(event.GetMouseButton()));
        input.SetAbsMousePos(event.GetAbsMousePos());
        input.SetNormMousePos(event.GetNormMousePos());
        break;
    case DisplayEvent::MouseWheelForward: input.SetType(InputEvent::MouseWheelForward); break;
    case DisplayEvent::MouseWheelBackward: input.SetType(InputEvent::MouseWheelBackward); break;
    // Every other display code puts nothing and returns false.
    default: return false;
    }
    server->PutEvent(input);
    return true;
}

}  // namespace Win32
