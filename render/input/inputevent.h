// One input event routed by the input server to its handlers.
#pragma once

#include <cstdint>

#include "foundation/math/float2.h"
#include "render/input/key.h"
#include "render/input/mousebutton.h"

namespace Input {

class InputEvent {
public:
    // The values are not contiguous, because 8 and 9 are unused. InputServerBase::PutEvent sends
    // MouseButtonDown through MouseWheelBackward (11 to 15) only to a mouse capture, so any new
    // captured mouse event must stay inside that range. MouseMove and MouseMovement fall outside
    // it.
    enum Type {
        InvalidType = 0,
        FocusGained = 1,
        FocusLost = 2,
        Reset = 3,
        KeyDown = 4,
        KeyUp = 5,
        Character = 6,
        MouseMove = 7,
        MouseMovement = 10,
        MouseButtonDown = 11,
        MouseButtonUp = 12,
        MouseButtonDoubleClick = 13,
        MouseWheelForward = 14,
        MouseWheelBackward = 15,
        BeginMouseCapture = 16,
        EndMouseCapture = 17,
        BeginKeyboardCapture = 18,
        EndKeyboardCapture = 19,
        SetCursor = 20,
    };

    InputEvent() = default;
    explicit InputEvent(Type type) : type_(type) {}

    Type GetType() const { return type_; }
    void SetType(Type type) { type_ = type; }
    Key::Code GetKey() const { return key_; }
    void SetKey(Key::Code key) { key_ = key; }
    /// The typed character as a Unicode code point.
    uint32_t GetChar() const { return character_; }
    void SetChar(uint32_t c) { character_ = c; }
    MouseButton::Code GetMouseButton() const { return button_; }
    void SetMouseButton(MouseButton::Code b) { button_ = b; }
    // This is the pixel position; for MouseMovement, MouseBase reads this field as the movement
    // itself.
    const float2& GetAbsMousePos() const { return pixelPosition_; }
    void SetAbsMousePos(const float2& p) { pixelPosition_ = p; }
    const float2& GetNormMousePos() const { return normalizedPosition_; }
    void SetNormMousePos(const float2& p) { normalizedPosition_ = p; }
    // Defaults to true. MouseBase reads it on MouseMove and SetCursor as whether the pointer is
    // inside the client area.
    bool GetFlag() const { return flag_; }
    void SetFlag(bool f) { flag_ = f; }

private:
    Type type_ = InvalidType;
    Key::Code key_ = Key::InvalidKey;
    uint32_t character_ = 0;
    MouseButton::Code button_ = MouseButton::InvalidMouseButton;
    float2 pixelPosition_{0.0f, 0.0f};
    float2 normalizedPosition_{0.0f, 0.0f};
    bool flag_ = true;
};

}  // namespace Input
