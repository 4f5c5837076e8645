/*
 * Latches a flag when the mini-games manager reports the start of the game named by "gamename",
 * and marks that message handled. OnActivate builds the forwarder through the base class and
 * attaches it to the "MiniGamesManager". RegisterMessages adds the MiniGameStarted id to the ids
 * the base registers. Evaluate returns the flag once and then clears it.
 */
#include "script/conditions/minigamestarted.h"

#include "game/messages/q2dgamefeature/minigamestarted.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::MiniGameStarted, "CMST", Conditions::ConditionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Conditions::MiniGameStarted)

namespace Conditions {

MiniGameStarted::MiniGameStarted() : fired(false) {}

MiniGameStarted::~MiniGameStarted() = default;

void MiniGameStarted::ParseArgs(const CmdLine& args) {
    Script::ScriptArgs::Read(args, "gamename", gameName);
}

void MiniGameStarted::RegisterMessages() {
    ConditionEntFromArg::RegisterMessages();
    forwarder->RegisterMessage(Q2DGameFeature::MiniGameStarted::Id);
}

void MiniGameStarted::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (!msg->CheckId(Q2DGameFeature::MiniGameStarted::Id)) return;
    // A message for another game returns here, untouched, so other listeners can still take it.
    if (static_cast<const Q2DGameFeature::MiniGameStarted*>(msg.Get())->name != gameName) return;
    fired = true;
    msg->SetHandled();
}

bool MiniGameStarted::Evaluate() {
    const bool result = fired;
    fired = false;
    return result;
}

void MiniGameStarted::OnActivate() {
    MakeForwarder();
    AttachToManager("MiniGamesManager");
}

}  // namespace Conditions
