// Conditions::ConditionMiniGameFinished: holds while the mini-game "minigame" is
// completed.
#pragma once

#include "script/conditions/condition.h"

namespace Conditions {

// It stores nothing but the game name, so each Evaluate asks the partner again.
class ConditionMiniGameFinished : public Condition {
    VANTRIS_DECLARE_CLASS(ConditionMiniGameFinished)
    VANTRIS_DECLARE_MSGID

    ConditionMiniGameFinished();
    ~ConditionMiniGameFinished() override;

    void ParseArgs(const CmdLine& args) override;
    bool Evaluate() override;

    // The name passed to GetGameState. ParseArgs sets it from "minigame".
    String miniGame;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::ConditionMiniGameFinished);
