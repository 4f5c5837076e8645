// Conditions::LevelStarted: fires when the levels manager announces the start of the level
// "levelname" (every entry).
#pragma once

#include "script/conditions/conditionentfromarg.h"

namespace Conditions {

class LevelStarted : public ConditionEntFromArg {
    VANTRIS_DECLARE_CLASS(LevelStarted)
    VANTRIS_DECLARE_MSGID

    LevelStarted();
    ~LevelStarted() override;

    void ParseArgs(const CmdLine& args) override;
    void RegisterMessages() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// The fired flag, cleared.
    bool Evaluate() override;

    /// Attaches the forwarder to the manager that announces the event.
    void OnActivate() override;

    bool fired;
    String levelName;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::LevelStarted);
