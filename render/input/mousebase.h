// The default mouse's state for the current frame: buttons, position on the virtual
// screen, movement, wheel, whether the pointer is in the client area and the focus.
#pragma once

#include "foundation/math/float2.h"
#include "render/input/inputhandler.h"

namespace Base {

class MouseBase : public Input::InputHandler {
    VANTRIS_DECLARE_CLASS(MouseBase)

    MouseBase();

    void BeginCapture() override;
    void EndCapture() override;
    void OnAttach() override;
    void OnBeginFrame() override;
    void OnObtainCapture() override;
    void OnReleaseCapture() override;
    bool OnEvent(const Input::InputEvent& event) override;
    void OnReset() override;

    bool ButtonHeld(Input::MouseButton::Code b) const { return Valid(b) && buttons_[b].held; }
    bool ButtonWentDown(Input::MouseButton::Code b) const { return Valid(b) && buttons_[b].wentDown; }
    bool ButtonWentUp(Input::MouseButton::Code b) const { return Valid(b) && buttons_[b].wentUp; }
    bool ButtonDoubleClicked(Input::MouseButton::Code b) const { return Valid(b) && buttons_[b].doubleClicked; }
    bool WheelForward() const { return wheelForward_; }
    bool WheelBackward() const { return wheelBackward_; }
    const float2& GetPixelPosition() const { return pixelPos_; }
    const float2& GetNormalizedPosition() const { return normPos_; }
    /// The pixel position divided by (1024, 768).
    float2 GetScreenPosition() const { return float2(pixelPos_.x() / 1024.0f, pixelPos_.y() / 768.0f); }
    const float2& GetPreviousPixelPosition() const { return prevPixelPos_; }
    const float2& GetPreviousNormalizedPosition() const { return prevNormPos_; }
    const float2& GetMovement() const { return movement_; }
    bool IsInClientArea() const { return inClientArea_; }
    bool IsFocusLost() const { return focusLost_; }
    void SetDisplaySize(const float2& size) { displaySize_ = size; }

private:
    struct ButtonState {
        uint8_t held;
        uint8_t wentDown;
        uint8_t wentUp;
        uint8_t doubleClicked;
    };
    static bool Valid(int32_t b) { return b >= 0 && b < Input::MouseButton::NumMouseButtons; }
    void UpdatePosition(const float2& pixel, const float2& normalized);

    ButtonState buttons_[Input::MouseButton::NumMouseButtons];
    float2 prevPixelPos_;
    float2 prevNormPos_;
    float2 pixelPos_;
    float2 normPos_;
    float2 movement_;
    bool wheelForward_;
    bool wheelBackward_;
    bool positionPending_;
    float2 displaySize_;
    bool inClientArea_;
    bool focusLost_;
};

}  // namespace Base
