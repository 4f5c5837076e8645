// Conditions::LevelStartedAtOnce: fires when the levels manager announces the first entry
// of the level "levelname".
#pragma once

#include "script/conditions/conditionentfromarg.h"

namespace Conditions {

class LevelStartedAtOnce : public ConditionEntFromArg {
    VANTRIS_DECLARE_CLASS(LevelStartedAtOnce)
    VANTRIS_DECLARE_MSGID

    LevelStartedAtOnce();
    ~LevelStartedAtOnce() override;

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

VANTRIS_REGISTER_CLASS(Conditions::LevelStartedAtOnce);
