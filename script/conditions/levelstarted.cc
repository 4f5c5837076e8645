/*
 * Latches the levels manager's LevelStarted message for one level name. OnActivate builds the
 * forwarder and attaches it to LevelsManager, RegisterMessages adds LevelStarted to it,
 * HandleMessage compares the names, and Evaluate returns the flag and clears it.
 */
#include "script/conditions/levelstarted.h"

#include "game/messages/q2dgamefeature/levelstarted.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::LevelStarted, "CLST", Conditions::ConditionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Conditions::LevelStarted)

namespace Conditions {

LevelStarted::LevelStarted() : fired(false) {}

LevelStarted::~LevelStarted() = default;

void LevelStarted::ParseArgs(const CmdLine& args) {
    // Only the level name is read; the base ParseArgs is not called here.
    Script::ScriptArgs::Read(args, "levelname", levelName);
}

void LevelStarted::RegisterMessages() {
    ConditionEntFromArg::RegisterMessages();
    forwarder->RegisterMessage(Q2DGameFeature::LevelStarted::Id);
}

void LevelStarted::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (!msg->CheckId(Q2DGameFeature::LevelStarted::Id)) return;
    // The names must be equal. Each matching message sets the flag, and several before one
    // evaluation count as one.
    if (static_cast<const Q2DGameFeature::LevelStarted*>(msg.Get())->name == levelName) fired = true;
}

bool LevelStarted::Evaluate() {
    const bool result = fired;
    fired = false;
    return result;
}

void LevelStarted::OnActivate() {
    // The base OnActivate is not called. The forwarder is built here and then attached to
    // LevelsManager.
    MakeForwarder();
    AttachToManager("LevelsManager");
}

}  // namespace Conditions
