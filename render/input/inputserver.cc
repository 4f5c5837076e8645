/*
 * Holds the process-wide pointer: each new server becomes the instance, and only that instance
 * clears it again.
 */
#include "render/input/inputserver.h"

VANTRIS_IMPLEMENT_CLASS(Input::InputServer, "INPS", Win32::Win32InputServer)

namespace Input {

InputServer* InputServer::instance_ = nullptr;

InputServer::InputServer() { instance_ = this; }

InputServer::~InputServer() {
    if (instance_ == this) instance_ = nullptr;
}

}  // namespace Input
