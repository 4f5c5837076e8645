// One window event with its position on the 1024 by 768 virtual screen, key, character or
// mouse button; what the display device hands to its display-event handlers.
#pragma once

#include <cstdint>

#include "foundation/math/float2.h"

namespace CoreGraphics {

// A plain value type that is copied freely. Which fields matter depends on the code, and the rest
// keep their defaults.
class DisplayEvent {
public:
    // The codes are fixed numbers; DisplayMaximized comes last even though it pairs with the
    // minimize and restore codes.
    enum Code {
        InvalidCode = 0,
        DisplayOpen = 1,
        DisplayClose = 2,
        CloseRequested = 3,
        DisplayMinimized = 4,
        DisplayRestored = 5,
        ToggleFullscreen = 6,
        SetCursor = 7,
        Paint = 8,
        SetFocus = 9,
        KillFocus = 10,
        KeyDown = 11,
        KeyUp = 12,
        Character = 13,
        MouseMove = 14,
        MouseButtonDown = 15,
        MouseButtonUp = 16,
        MouseButtonDoubleClick = 17,
        MouseWheelForward = 18,
        MouseWheelBackward = 19,
        DisplayMaximized = 20,
    };

    DisplayEvent() = default;
    // Only the code is set; the positions, key, character, button and flag keep the member
    // defaults.
    explicit DisplayEvent(Code code) : code_(code) {}

    Code GetEventCode() const { return code_; }
    void SetEventCode(Code code) { code_ = code; }
    // "Abs" returns the pixel position and "Norm" the normalized one; SetMousePos sets both at
    // once.
    const float2& GetAbsMousePos() const { return pixelPosition_; }
    const float2& GetNormMousePos() const { return normalizedPosition_; }
    void SetMousePos(const float2& pixel, const float2& normalized) {
        pixelPosition_ = pixel;
        normalizedPosition_ = normalized;
    }
    int32_t GetKey() const { return keyCode_; }
    void SetKey(int32_t key) { keyCode_ = key; }
    /// The typed character as a Unicode code point.
    uint32_t GetChar() const { return character_; }
    void SetChar(uint32_t c) { character_ = c; }
    int32_t GetMouseButton() const { return mouseButton_; }
    void SetMouseButton(int32_t button) { mouseButton_ = button; }
    bool GetFlag() const { return flag_; }
    void SetFlag(bool flag) { flag_ = flag; }

private:
    Code code_ = InvalidCode;
    float2 pixelPosition_{0.0f, 0.0f};
    float2 normalizedPosition_{0.0f, 0.0f};
    // Key and button default to these non-zero codes and the flag to true, so an event built from
    // a code alone reports them rather than zero.
    int32_t keyCode_ = 137;
    uint32_t character_ = 0;
    int32_t mouseButton_ = 4;
    bool flag_ = true;
};

}  // namespace CoreGraphics
