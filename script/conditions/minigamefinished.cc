/*
 * Latches a flag when the mini-games manager reports the end of the game named by "gamename", then
 * marks the message handled. It derives directly from Condition, so it manages its own forwarder.
 * OnActivate creates the forwarder, points it at this condition, registers the message id and
 * attaches it to the manager. OnDeactivate undoes those steps in reverse order.
 */
#include "script/conditions/minigamefinished.h"

#include "game/messages/q2dgamefeature/minigamefinished.h"
#include "script/partners.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::MiniGameFinished, "CMGF", Conditions::Condition)
VANTRIS_IMPLEMENT_MSGID(Conditions::MiniGameFinished)

namespace Conditions {

MiniGameFinished::MiniGameFinished() : fired(false) {}

MiniGameFinished::~MiniGameFinished() = default;

void MiniGameFinished::ParseArgs(const CmdLine& args) { Script::ScriptArgs::Read(args, "gamename", gameName); }

void MiniGameFinished::RegisterMessages() { forwarder->RegisterMessage(Q2DGameFeature::MiniGameFinished::Id); }

void MiniGameFinished::OnActivate() {
    // A second activation returns here, so only one forwarder is ever attached.
    if (forwarder) return;
    forwarder = Q2DGame::MessageForwarder::Create();
    forwarder->SetCondition(this);
    // RegisterMessages dereferences forwarder, so it must run after the Create above.
    RegisterMessages();
    manager = Script::Partners::FindManager("MiniGamesManager");
    // When no manager is found, the forwarder still exists, and OnDeactivate still clears it.
    if (manager) manager->AttachPortFirst(forwarder.Get());
}

void MiniGameFinished::OnDeactivate() {
    Condition::OnDeactivate();
    // Condition::OnDeactivate runs first, even when the condition was never activated.
    if (!forwarder) return;
    if (manager) manager->RemovePort(forwarder.Get());
    manager = nullptr;
    forwarder->ClearListeners();
    forwarder = nullptr;
}

void MiniGameFinished::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (!msg->CheckId(Q2DGameFeature::MiniGameFinished::Id)) return;
    if (static_cast<const Q2DGameFeature::MiniGameFinished*>(msg.Get())->name != gameName) return;
    fired = true;
    // The message is marked handled only when the game name matches.
    msg->SetHandled();
}

bool MiniGameFinished::Evaluate() {
    const bool result = fired;
    fired = false;
    return result;
}

}  // namespace Conditions
