// Q2D::FindManager: the attached manager whose class is, or derives from, the class
// registered under a name, or null. The scene reaches the managers of later subsystems
// (interface, sound, mini-games, messages) this way, and skips them while absent.
#pragma once

#include "game/manager.h"

namespace Q2D {

Game::Manager* FindManager(const char* className);
/// Hands the message to the named manager's HandleMessage when it is attached.
void SendToManager(const char* className, const RefPtr<Messaging::Message>& msg);

}  // namespace Q2D
