// Base of every input handler: receives the input server's events in priority order and
// its frame calls. OnEvent answers true to let an event go on to the next handler.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "render/input/inputevent.h"

namespace Input {

class InputHandler : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(InputHandler)

    InputHandler() : isAttached_(false), isCapturing_(false) {}

    virtual void BeginCapture() {}
    virtual void EndCapture() {}
    virtual void OnAttach() { isAttached_ = true; }
    virtual void OnRemove() { isAttached_ = false; }
    virtual void OnBeginFrame() {}
    virtual void OnEndFrame() {}
    virtual void OnObtainCapture() { isCapturing_ = true; }
    virtual void OnReleaseCapture() { isCapturing_ = false; }
    /// Focus changes and resets reset the handler; true lets the event go on.
    virtual bool OnEvent(const InputEvent& event);
    virtual void OnReset() {}

    bool IsAttached() const { return isAttached_; }
    bool IsCapturing() const { return isCapturing_; }

private:
    bool isAttached_;
    bool isCapturing_;
};

}  // namespace Input
