// Script::MiniGamesPartner: the mini-games manager ("MiniGamesManager") as the
// scripts use it: starting and finishing games, game states, and its listener list.
#pragma once

#include <cstdint>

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
    /// Whether any registered mini-game belongs to the level (none in this base).
    virtual bool HasGamesOfLevel(const String& levelName) const {
        (void)levelName;
        return false;
    }
    /// Whether the current level's only mini-game takes drops itself (false in this base).
    virtual bool IsDropHandledByGame() const { return false; }
};

}  // namespace Script
