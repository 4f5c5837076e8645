/*
 * Latches a flag when a LevelStartedAtOnce message arrives whose name equals the "levelname"
 * argument. Evaluate hands that flag back once and clears it. OnActivate creates the forwarder and
 * attaches it to the "LevelsManager", so the messages reach HandleMessage. Unlike the mini-game
 * conditions, it leaves the message unhandled, so other listeners still receive it.
 */
#include "script/conditions/levelstartedatonce.h"

#include "game/messages/q2dgamefeature/levelstartedatonce.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::LevelStartedAtOnce, "CLSO", Conditions::ConditionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Conditions::LevelStartedAtOnce)

namespace Conditions {

LevelStartedAtOnce::LevelStartedAtOnce() : fired(false) {}

LevelStartedAtOnce::~LevelStartedAtOnce() = default;

void LevelStartedAtOnce::ParseArgs(const CmdLine& args) {
    Script::ScriptArgs::Read(args, "levelname", levelName);
}

void LevelStartedAtOnce::RegisterMessages() {
    ConditionEntFromArg::RegisterMessages();
    forwarder->RegisterMessage(Q2DGameFeature::LevelStartedAtOnce::Id);
}

void LevelStartedAtOnce::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (!msg->CheckId(Q2DGameFeature::LevelStartedAtOnce::Id)) return;
    // The static_cast is only valid because the id check above has already passed.
    if (static_cast<const Q2DGameFeature::LevelStartedAtOnce*>(msg.Get())->name == levelName) fired = true;
}

bool LevelStartedAtOnce::Evaluate() {
    // Two matching messages before one evaluation give a single true, and the next evaluation
    // gives false.
    const bool result = fired;
    fired = false;
    return result;
}

void LevelStartedAtOnce::OnActivate() {
    MakeForwarder();
    AttachToManager("LevelsManager");
}

}  // namespace Conditions
