// The default keyboard's state for the current frame: keys held, gone down and gone up,
// and the characters typed, which the rest of the game polls.
#pragma once

#include "foundation/util/string.h"
#include "render/input/inputhandler.h"

namespace Base {

class KeyboardBase : public Input::InputHandler {
    VANTRIS_DECLARE_CLASS(KeyboardBase)

    KeyboardBase();

    void BeginCapture() override;
    void EndCapture() override;
    void OnAttach() override;
    void OnBeginFrame() override;
    void OnObtainCapture() override;
    void OnReleaseCapture() override;
    bool OnEvent(const Input::InputEvent& event) override;
    void OnReset() override;

    bool KeyHeld(Input::Key::Code key) const { return Valid(key) && keys_[key].held; }
    bool KeyWentDown(Input::Key::Code key) const { return Valid(key) && keys_[key].wentDown; }
    bool KeyWentUp(Input::Key::Code key) const { return Valid(key) && keys_[key].wentUp; }
    bool AnyKeyWentUp() const;
    /// The characters typed in this frame, UTF-8 encoded.
    const String& GetCharInput() const { return chars_; }

private:
    struct KeyState {
        uint8_t held;
        uint8_t wentDown;
        uint8_t wentUp;
    };
    static bool Valid(int32_t key) { return key >= 0 && key < Input::Key::NumKeyCodes; }
    void ClearAll();
    void AppendUtf8(uint32_t code);

    KeyState keys_[Input::Key::NumKeyCodes];
    String chars_;
};

}  // namespace Base
