// The window level of the input server: the display-event handler on the display device,
// the default keyboard and mouse, and the relative mouse motion of each frame.
#pragma once

#include "foundation/core/singleton.h"
#include "foundation/math/float2.h"
#include "render/input/inputserverbase.h"
#include "render/input/win32inputdisplayeventhandler.h"

namespace Win32 {

class Win32InputServer : public Base::InputServerBase {
    VANTRIS_DECLARE_CLASS(Win32InputServer)
    VANTRIS_DECLARE_SINGLETON(Win32InputServer)

public:
    Win32InputServer();
    ~Win32InputServer() override;

    void Open() override;
    void Close() override;
    /// Queued display events become input events, then the relative motion is read.
    void OnFrame() override;
    /// The relative mouse motion of this frame (device counts × 0.1).
    const float2& GetMouseMotion() const { return mouseMotion_; }

private:
    void SetupDirectInput();
    void ShutdownDirectInput();
    void ReadMouseMotion();

    RefPtr<Win32InputDisplayEventHandler> eventHandler_;
    bool relativeMouseOpen_;
    float2 mouseMotion_;
};

}  // namespace Win32
