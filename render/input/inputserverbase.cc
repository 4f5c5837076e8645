/*
 * Keeps the handlers in an array sorted by priority and routes each event to a capture holder
 * first, otherwise down the list until a handler stops it. Focus loss and Reset drop the captures
 * before the event is broadcast. BeginFrame and EndFrame bracket the handlers' frame calls and the
 * inFrame_ flag, while Attach and Remove pair with OnAttach and OnRemove.
 */
#include "render/input/inputserverbase.h"

#include "render/input/keyboard.h"
#include "render/input/mouse.h"

VANTRIS_IMPLEMENT_CLASS(Base::InputServerBase, "IPSB", Core::RefCounted)

namespace Base {

using Input::InputEvent;

InputServerBase::InputServerBase() : isOpen_(false), inFrame_(false), quitRequested_(false), handlers_(0, 8) {}

InputServerBase::~InputServerBase() {
    // A destructor cannot reach a derived Close override, so the base Close is called by name.
    if (isOpen_) InputServerBase::Close();
}

void InputServerBase::Open() { isOpen_ = true; }

void InputServerBase::Close() {
    // Handlers get OnRemove, but captures are only dropped here, so no End capture events are
    // sent.
    for (int32_t i = 0; i < handlers_.Size(); i++) handlers_[i].Value()->OnRemove();
    handlers_.Clear();
    mouseCapture_ = nullptr;
    keyboardCapture_ = nullptr;
    defaultKeyboard_ = nullptr;
    defaultMouse_ = nullptr;
    isOpen_ = false;
}

void InputServerBase::Reset() {
    // On its way through PutEvent the Reset event drops any capture first, then reaches the
    // handlers until one stops it.
    PutEvent(InputEvent(InputEvent::Reset));
    if (mouseCapture_) ReleaseMouseCapture(mouseCapture_);
    if (keyboardCapture_) ReleaseKeyboardCapture(keyboardCapture_);
}

void InputServerBase::AttachInputHandler(int32_t priority, const RefPtr<Input::InputHandler>& handler) {
    // Nothing checks for a handler that is already in the list; attaching it twice gives two
    // entries, and it then receives each event twice.
    handlers_.InsertSorted(KeyValuePair<int32_t, RefPtr<Input::InputHandler>>(priority, handler));
    handler->OnAttach();
}

void InputServerBase::RemoveInputHandler(const RefPtr<Input::InputHandler>& handler) {
    // The local copy keeps the handler and the compared pointer valid while captures are released
    // and the entry is erased, even when the caller passed the list's own pointer.
    RefPtr<Input::InputHandler> keep = handler;
    ReleaseMouseCapture(keep);
    ReleaseKeyboardCapture(keep);
    // Only the first matching entry is removed. A handler that is not in the list still loses any
    // capture it holds.
    for (int32_t i = 0; i < handlers_.Size(); i++) {
        if (handlers_[i].Value() == keep) {
            keep->OnRemove();
            handlers_.EraseIndex(i);
            return;
        }
    }
}

void InputServerBase::BeginFrame() {
    inFrame_ = true;
    for (int32_t i = 0; i < handlers_.Size(); i++) handlers_[i].Value()->OnBeginFrame();
}

void InputServerBase::EndFrame() {
    for (int32_t i = 0; i < handlers_.Size(); i++) handlers_[i].Value()->OnEndFrame();
    inFrame_ = false;
}

void InputServerBase::PutEvent(const InputEvent& event) {
    const InputEvent::Type type = event.GetType();
    // FocusLost and Reset drop the mouse capture and then continue to normal routing. Button,
    // double click and wheel events go only to the holder, whatever it returns.
    if (mouseCapture_) {
        if (type == InputEvent::FocusLost || type == InputEvent::Reset) {
            ClearMouseCapture();
        } else if (type >= InputEvent::MouseButtonDown && type <= InputEvent::MouseWheelBackward) {
            RefPtr<Input::InputHandler> holder = mouseCapture_;
            holder->OnEvent(event);
            return;
        }
    }
    if (keyboardCapture_) {
        if (type == InputEvent::FocusLost || type == InputEvent::Reset) {
            ClearKeyboardCapture();
        } else if (type == InputEvent::KeyDown || type == InputEvent::KeyUp || type == InputEvent::Character) {
            RefPtr<Input::InputHandler> holder = keyboardCapture_;
            holder->OnEvent(event);
            return;
        }
    }
    // A handler that returns false keeps the event from every handler after it.
    for (int32_t i = 0; i < handlers_.Size(); i++)
        if (!handlers_[i].Value()->OnEvent(event)) break;
}

void InputServerBase::ObtainMouseCapture(const RefPtr<Input::InputHandler>& handler) {
    // The previous holder, even the same handler, gets OnReleaseCapture and so sends its End
    // capture event before the new holder obtains the capture.
    ClearMouseCapture();
    mouseCapture_ = handler;
    handler->OnObtainCapture();
}

void InputServerBase::ReleaseMouseCapture(const RefPtr<Input::InputHandler>& handler) {
    if (mouseCapture_ && mouseCapture_ == handler) ClearMouseCapture();
}

void InputServerBase::ObtainKeyboardCapture(const RefPtr<Input::InputHandler>& handler) {
    ClearKeyboardCapture();
    keyboardCapture_ = handler;
    handler->OnObtainCapture();
}

void InputServerBase::ReleaseKeyboardCapture(const RefPtr<Input::InputHandler>& handler) {
    if (keyboardCapture_ && keyboardCapture_ == handler) ClearKeyboardCapture();
}

void InputServerBase::ClearMouseCapture() {
    if (!mouseCapture_) return;
    // mouseCapture_ is still set during OnReleaseCapture, so events the holder puts from there see
    // the capture; the copy keeps the handler alive through the call.
    RefPtr<Input::InputHandler> holder = mouseCapture_;
    holder->OnReleaseCapture();
    mouseCapture_ = nullptr;
}

void InputServerBase::ClearKeyboardCapture() {
    if (!keyboardCapture_) return;
    RefPtr<Input::InputHandler> holder = keyboardCapture_;
    holder->OnReleaseCapture();
    keyboardCapture_ = nullptr;
}

void InputServerBase::ClearCapture() {
    ClearMouseCapture();
    ClearKeyboardCapture();
}

}  // namespace Base
