/*
 * Keeps three flags for each key code and a UTF-8 buffer of typed characters. Events set these
 * during a frame, OnBeginFrame clears them for the next one, and OnReset turns held keys into
 * released ones. Capture goes through the input server, and each change is announced as an event
 * to the other handlers.
 */
#include "render/input/keyboardbase.h"

#include <cstring>

#include "render/input/inputserver.h"

VANTRIS_IMPLEMENT_CLASS(Base::KeyboardBase, "KBBS", Input::InputHandler)

namespace Base {

using Input::InputEvent;

KeyboardBase::KeyboardBase() { ClearAll(); }

void KeyboardBase::ClearAll() {
    std::memset(keys_, 0, sizeof(keys_));
    chars_.TerminateAtIndex(0);
}

void KeyboardBase::BeginCapture() { Input::InputServer::Instance()->ObtainKeyboardCapture(this); }

void KeyboardBase::EndCapture() { Input::InputServer::Instance()->ReleaseKeyboardCapture(this); }

void KeyboardBase::OnAttach() {
    InputHandler::OnAttach();
    ClearAll();
}

void KeyboardBase::OnBeginFrame() {
    for (KeyState& k : keys_) {
        // A released key stays held until the next frame starts. A key pressed and released in one
        // frame therefore reads held, went down and went up all at once.
        if (k.wentUp) k.held = 0;
        k.wentDown = 0;
        k.wentUp = 0;
    }
    chars_.TerminateAtIndex(0);
}

void KeyboardBase::OnObtainCapture() {
    InputHandler::OnObtainCapture();
    Input::InputServer::Instance()->PutEvent(InputEvent(InputEvent::BeginKeyboardCapture));
}

void KeyboardBase::OnReleaseCapture() {
    Input::InputServer::Instance()->PutEvent(InputEvent(InputEvent::EndKeyboardCapture));
    InputHandler::OnReleaseCapture();
}

bool KeyboardBase::OnEvent(const InputEvent& event) {
    switch (event.GetType()) {
    case InputEvent::KeyDown:
        // A repeated KeyDown while the key is held, such as auto-repeat, does not set wentDown
        // again.
        if (Valid(event.GetKey()) && !keys_[event.GetKey()].held) {
            keys_[event.GetKey()].wentDown = 1;
            keys_[event.GetKey()].held = 1;
        }
        break;
    case InputEvent::KeyUp:
        // KeyUp does not check held, so a release without a recorded press still sets wentUp.
        if (Valid(event.GetKey())) keys_[event.GetKey()].wentUp = 1;
        break;
    case InputEvent::Character: AppendUtf8(event.GetChar()); break;
    // A keyboard sets isCapturing before it announces its own capture, so only the other keyboards
    // reset here.
    case InputEvent::BeginKeyboardCapture:
        if (!IsCapturing()) OnReset();
        break;
    default: break;
    }
    return InputHandler::OnEvent(event);
}

// Encodes one code point. For example U+00E9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
// Surrogates and values above 0x10FFFF are dropped.
void KeyboardBase::AppendUtf8(uint32_t code) {
    char bytes[4];
    int32_t length = 0;
    if (code < 0x80) {
        bytes[length++] = char(code);
    } else if (code < 0x800) {
        bytes[length++] = char(0xC0 | (code >> 6));
        bytes[length++] = char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        if (code >= 0xD800 && code <= 0xDFFF) return;  // a lone surrogate is no character
        bytes[length++] = char(0xE0 | (code >> 12));
        bytes[length++] = char(0x80 | ((code >> 6) & 0x3F));
        bytes[length++] = char(0x80 | (code & 0x3F));
    } else if (code <= 0x10FFFF) {
        bytes[length++] = char(0xF0 | (code >> 18));
        bytes[length++] = char(0x80 | ((code >> 12) & 0x3F));
        bytes[length++] = char(0x80 | ((code >> 6) & 0x3F));
        bytes[length++] = char(0x80 | (code & 0x3F));
    } else {
        return;
    }
    chars_.AppendRange(bytes, length);
}

void KeyboardBase::OnReset() {
    for (KeyState& k : keys_) {
        // Keys held at a reset report went up, so code that polls the keyboard still sees them
        // released.
        k.wentUp = k.held;
        k.wentDown = 0;
        k.held = 0;
    }
    chars_.TerminateAtIndex(0);
}

bool KeyboardBase::AnyKeyWentUp() const {
    for (const KeyState& k : keys_)
        if (k.wentUp) return true;
    return false;
}

}  // namespace Base
