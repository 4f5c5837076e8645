/*
 * Keeps the mouse state for the current frame: per-button flags, the pixel and normalized
 * positions with their values at frame start, the movement, wheel direction, whether the pointer
 * is in the client area, and focus. Events update this state, OnBeginFrame clears the edges, and
 * OnReset releases held buttons and reseeds the position.
 */
#include "render/input/mousebase.h"

#include <cstring>

#include "render/input/inputserver.h"

VANTRIS_IMPLEMENT_CLASS(Base::MouseBase, "MSBS", Input::InputHandler)

namespace Base {

using Input::InputEvent;

// displaySize_ is used only to derive the first previous normalized position from a pixel
// position.
MouseBase::MouseBase()
    : prevPixelPos_(0, 0), prevNormPos_(0, 0), pixelPos_(0, 0), normPos_(0, 0), movement_(0, 0), wheelForward_(false),
      wheelBackward_(false), positionPending_(false), displaySize_(1024.0f, 768.0f), inClientArea_(true),
      focusLost_(false) {
    std::memset(buttons_, 0, sizeof(buttons_));
}

void MouseBase::BeginCapture() { Input::InputServer::Instance()->ObtainMouseCapture(this); }

void MouseBase::EndCapture() { Input::InputServer::Instance()->ReleaseMouseCapture(this); }

void MouseBase::OnAttach() {
    InputHandler::OnAttach();
    std::memset(buttons_, 0, sizeof(buttons_));
    prevPixelPos_ = prevNormPos_ = pixelPos_ = normPos_ = movement_ = float2(0, 0);
    wheelForward_ = wheelBackward_ = false;
    // The first position after attach also becomes the previous one, so the first frame shows no
    // jump from (0, 0).
    positionPending_ = true;
}

void MouseBase::OnBeginFrame() {
    for (ButtonState& b : buttons_) {
        // As with keys, a released button stays held until the next frame starts.
        if (b.wentUp) b.held = 0;
        b.wentDown = b.wentUp = b.doubleClicked = 0;
    }
    // The previous positions hold where the pointer was at the start of this frame.
    prevPixelPos_ = pixelPos_;
    prevNormPos_ = normPos_;
    movement_ = float2(0, 0);
    wheelForward_ = wheelBackward_ = false;
}

void MouseBase::OnObtainCapture() {
    InputHandler::OnObtainCapture();
    Input::InputServer::Instance()->PutEvent(InputEvent(InputEvent::BeginMouseCapture));
}

void MouseBase::OnReleaseCapture() {
    Input::InputServer::Instance()->PutEvent(InputEvent(InputEvent::EndMouseCapture));
    InputHandler::OnReleaseCapture();
}

void MouseBase::UpdatePosition(const float2& pixel, const float2& normalized) {
    if (positionPending_) {
        prevPixelPos_ = pixel;
        // The previous normalized value comes from the pixel, not from the event: pixel (512, 384)
        // gives (0.5, 0.5).
        prevNormPos_ = float2(pixel.x() / displaySize_.x(), pixel.y() / displaySize_.y());
        positionPending_ = false;
    }
    pixelPos_ = pixel;
    normPos_ = normalized;
}

bool MouseBase::OnEvent(const InputEvent& event) {
    const int32_t button = event.GetMouseButton();
    switch (event.GetType()) {
    case InputEvent::FocusGained: focusLost_ = false; break;
    case InputEvent::FocusLost: focusLost_ = true; break;
    case InputEvent::MouseMove:
        UpdatePosition(event.GetAbsMousePos(), event.GetNormMousePos());
        inClientArea_ = event.GetFlag();
        break;
    case InputEvent::SetCursor: inClientArea_ = event.GetFlag(); break;
    // Each MouseMovement replaces the movement instead of adding to it, so the last such event in
    // a frame wins.
    case InputEvent::MouseMovement: movement_ = event.GetAbsMousePos(); break;
    case InputEvent::MouseButtonDown:
        if (Valid(button)) {
            buttons_[button].wentDown = 1;
            buttons_[button].held = 1;
            UpdatePosition(event.GetAbsMousePos(), event.GetNormMousePos());
        }
        break;
    case InputEvent::MouseButtonUp:
        if (Valid(button)) {
            buttons_[button].wentUp = 1;
            UpdatePosition(event.GetAbsMousePos(), event.GetNormMousePos());
        }
        break;
    case InputEvent::MouseButtonDoubleClick:
        // The window layer sends the second press of a double click in place of its press:
        // it is a press as well, or every second quick click would be lost.
        if (Valid(button)) {
            buttons_[button].doubleClicked = 1;
            buttons_[button].wentDown = 1;
            buttons_[button].held = 1;
            UpdatePosition(event.GetAbsMousePos(), event.GetNormMousePos());
        }
        break;
    // The wheel keeps only which directions occurred this frame, not how far.
    case InputEvent::MouseWheelForward: wheelForward_ = true; break;
    case InputEvent::MouseWheelBackward: wheelBackward_ = true; break;
    case InputEvent::BeginMouseCapture:
        // As with the keyboard, only mice that are not capturing reset when a capture begins.
        if (!IsCapturing()) OnReset();
        break;
    default: break;
    }
    return InputHandler::OnEvent(event);
}

void MouseBase::OnReset() {
    for (ButtonState& b : buttons_) {
        // Held buttons report went up, positions go to zero, and the next position seeds the
        // previous values again.
        b.wentUp = b.held;
        b.wentDown = 0;
        b.held = 0;
    }
    pixelPos_ = normPos_ = movement_ = float2(0, 0);
    wheelForward_ = wheelBackward_ = false;
    positionPending_ = true;
}

}  // namespace Base
