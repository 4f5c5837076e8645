// Conditions::MiniGameFinished: fires when the mini-games manager announces the end of the
// game "gamename", and takes the message over. Holds its own forwarder on the mini-games
// manager while active.
#pragma once

#include "game/manager.h"
#include "script/conditions/condition.h"
#include "script/messageforwarder.h"

namespace Conditions {

class MiniGameFinished : public Condition {
    VANTRIS_DECLARE_CLASS(MiniGameFinished)
    VANTRIS_DECLARE_MSGID

    MiniGameFinished();
    ~MiniGameFinished() override;

    void ParseArgs(const CmdLine& args) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    bool Evaluate() override;
    virtual void RegisterMessages();

    bool fired;
    String gameName;
    RefPtr<Q2DGame::MessageForwarder> forwarder;

private:
    RefPtr<Game::Manager> manager;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::MiniGameFinished);
