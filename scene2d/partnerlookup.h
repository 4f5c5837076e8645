// Lookups by registered class name of the partners that later subsystems build: their
// managers (interface, sound, mini-games, messages) and the ids of their messages (the
// script actions). The scene reaches them this way and skips them while they are absent.
#pragma once

#include "game/manager.h"

namespace Q2D {

Game::Manager* FindManager(const char* className);
/// Hands the message to the named manager's HandleMessage when it is attached.
void SendToManager(const char* className, const RefPtr<Messaging::Message>& msg);
/// The message id of the message class registered under the name, or null while no such
/// class is linked in.
Messaging::MessageId MessageIdByName(const char* className);

}  // namespace Q2D
