// The platform-neutral level of the input server: the handler list sorted by priority,
// the mouse and keyboard captures, event routing, the frame calls and the quit request.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/util/array.h"
#include "foundation/util/keyvaluepair.h"
#include "render/input/inputhandler.h"

namespace Input {
class Keyboard;
class Mouse;
}  // namespace Input

namespace Base {

class InputServerBase : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(InputServerBase)

    InputServerBase();
    ~InputServerBase() override;

    virtual void Open();
    /// Removes every handler; captures and default devices are dropped silently.
    virtual void Close();
    bool IsOpen() const { return isOpen_; }
    /// A Reset event to every handler, then both captures are released.
    void Reset();
    /// After every handler of the same priority; smaller priorities are asked first.
    void AttachInputHandler(int32_t priority, const RefPtr<Input::InputHandler>& handler);
    void RemoveInputHandler(const RefPtr<Input::InputHandler>& handler);
    virtual void BeginFrame();
    virtual void OnFrame() {}
    void EndFrame();
    /// Routes one event: captures first, then every handler until one stops it.
    virtual void PutEvent(const Input::InputEvent& event);

    void ObtainMouseCapture(const RefPtr<Input::InputHandler>& handler);
    void ReleaseMouseCapture(const RefPtr<Input::InputHandler>& handler);
    void ObtainKeyboardCapture(const RefPtr<Input::InputHandler>& handler);
    void ReleaseKeyboardCapture(const RefPtr<Input::InputHandler>& handler);
    void ClearMouseCapture();
    void ClearKeyboardCapture();
    void ClearCapture();
    const RefPtr<Input::InputHandler>& GetMouseCaptureHandler() const { return mouseCapture_; }
    const RefPtr<Input::InputHandler>& GetKeyboardCaptureHandler() const { return keyboardCapture_; }

    const RefPtr<Input::Keyboard>& GetDefaultKeyboard() const { return defaultKeyboard_; }
    const RefPtr<Input::Mouse>& GetDefaultMouse() const { return defaultMouse_; }
    bool IsQuitRequested() const { return quitRequested_; }
    void SetQuitRequested(bool b) { quitRequested_ = b; }
    bool IsInFrame() const { return inFrame_; }
    int32_t GetNumHandlers() const { return handlers_.Size(); }

protected:
    bool isOpen_;
    bool inFrame_;
    bool quitRequested_;
    Array<KeyValuePair<int32_t, RefPtr<Input::InputHandler>>> handlers_;
    RefPtr<Input::InputHandler> mouseCapture_;
    RefPtr<Input::InputHandler> keyboardCapture_;
    RefPtr<Input::Keyboard> defaultKeyboard_;
    RefPtr<Input::Mouse> defaultMouse_;
};

}  // namespace Base
