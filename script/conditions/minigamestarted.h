// Conditions::MiniGameStarted: fires when the mini-games manager announces the start of
// the game "gamename", and takes the message over.
#pragma once

#include "script/conditions/conditionentfromarg.h"

namespace Conditions {

class MiniGameStarted : public ConditionEntFromArg {
    VANTRIS_DECLARE_CLASS(MiniGameStarted)
    VANTRIS_DECLARE_MSGID

    MiniGameStarted();
    ~MiniGameStarted() override;

    void ParseArgs(const CmdLine& args) override;
    void RegisterMessages() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// The fired flag, cleared.
    bool Evaluate() override;

    /// Attaches the forwarder to the manager that announces the event.
    void OnActivate() override;

    bool fired;
    String gameName;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::MiniGameStarted);
