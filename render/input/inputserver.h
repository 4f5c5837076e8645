// The one input server of the process: turns window events into input events once per
// frame and routes them to the default keyboard and mouse, which the game polls. Reached
// through Instance() from every subsystem.
#pragma once

#include "render/input/keyboard.h"
#include "render/input/mouse.h"
#include "render/input/win32inputserver.h"

namespace Input {

class InputServer : public Win32::Win32InputServer {
    VANTRIS_DECLARE_CLASS(InputServer)

    InputServer();
    ~InputServer() override;

    /// The process-wide input server, or null.
    static InputServer* Instance() { return instance_; }
    static bool HasInstance() { return instance_ != nullptr; }

private:
    static InputServer* instance_;
};

}  // namespace Input
VANTRIS_REGISTER_CLASS(Input::InputServer);
