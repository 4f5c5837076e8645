// Conditions::ConditionMiniGameStarted: holds while the mini-game "minigame" runs.
#pragma once

#include "script/conditions/condition.h"

namespace Conditions {

// It stores nothing but the game name, so each Evaluate asks the partner again.
class ConditionMiniGameStarted : public Condition {
    VANTRIS_DECLARE_CLASS(ConditionMiniGameStarted)
    VANTRIS_DECLARE_MSGID

    ConditionMiniGameStarted();
    ~ConditionMiniGameStarted() override;

    void ParseArgs(const CmdLine& args) override;
    bool Evaluate() override;

    // The name passed to GetGameState. ParseArgs sets it from "minigame".
    String miniGame;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::ConditionMiniGameStarted);
