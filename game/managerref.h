// Game::ManagerRef: a partner manager named by its registered class, found through the game
// server once and kept until the server's managers change (a unit or manager attached or
// removed, a server made or closed). Senders that reach the same manager on every message
// keep one, so a message costs no look-up by name. Use it from the main thread.
#pragma once

#include <cstdint>

#include "game/manager.h"

namespace Game {

class ManagerRef {
public:
    /// The name must outlive the reference (a string literal).
    explicit ManagerRef(const char* className) : className_(className) {}

    /// The manager as GameServer::FindManager answers it now; null when none is attached
    /// (a missing manager is looked for again at the next call).
    Manager* Get();
    /// Hands the message to the manager when it is attached.
    void Send(const RefPtr<Messaging::Message>& msg) {
        if (Manager* manager = Get()) manager->HandleMessage(msg);
    }

private:
    const char* className_;
    uint64_t generation_ = 0;
    Manager* manager_ = nullptr;
};

}  // namespace Game
