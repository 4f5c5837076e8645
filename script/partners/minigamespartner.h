// Script::MiniGamesPartner: the mini-games manager ("MiniGamesManager") as the
// scripts use it: starting and finishing games, game states, and its listener list.
#pragma once

#include <cstdint>

#include "foundation/core/ptr.h"
#include "foundation/messaging/message.h"
#include "foundation/util/string.h"

namespace Conditions {
class Condition;
}

namespace Script {

class MiniGamesPartner {
public:
    virtual ~MiniGamesPartner() = default;
    virtual void StartMiniGame(const String& gameName) = 0;
    virtual void FinishMiniGame(const String& gameName) = 0;
    /// Conditions handed the skip, hint and task clicks.
    virtual void AddListener(Conditions::Condition* condition) = 0;
    virtual void RemoveListener(Conditions::Condition* condition) = 0;
    /// 0 not started, 1 running, 2 completed; -1 when no game has that name.
    virtual int32_t GetGameState(const String& gameName) const = 0;
    /// How many registered mini-games accept the level.
    virtual int32_t CountGamesOfLevel(const String& levelName) const = 0;
    /// Hands the message to the first mini-game of the level; false when it has none.
    virtual bool SendToFirstGameOfLevel(const String& levelName, const RefPtr<Messaging::Message>& msg) = 0;
    /// Exactly one mini-game on the current level, and it keeps dropped objects where they fall.
    virtual bool IsDropKeptByGame() const = 0;
    /// Exactly one mini-game on the current level, and it takes drops itself.
    virtual bool IsDropHandledByGame() const = 0;
};

}  // namespace Script
