/*
 * Latches hint-button messages from the mini-games partner. OnActivate subscribes and OnDeactivate
 * unsubscribes, HandleMessage stores the flag and the message, and Evaluate returns the flag,
 * clears it, and marks the stored message handled only when it fired.
 */
#include "script/conditions/hintclicked.h"

#include "game/messages/q2dgamefeature/hintclicked.h"
#include "script/partners.h"
#include "script/partners/minigamespartner.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::HintClicked, "HICL", Conditions::Condition)
VANTRIS_IMPLEMENT_MSGID(Conditions::HintClicked)

namespace Conditions {

HintClicked::HintClicked() : fired(false) {}

HintClicked::~HintClicked() = default;

void HintClicked::OnActivate() {
    Condition::OnActivate();
    // The base OnActivate runs first. The partner is looked up each time, and if none is found
    // nothing subscribes.
    if (auto* games = Script::Partners::FindAs<Script::MiniGamesPartner>("MiniGamesManager")) games->AddListener(this);
}

void HintClicked::OnDeactivate() {
    Condition::OnDeactivate();
    if (auto* games = Script::Partners::FindAs<Script::MiniGamesPartner>("MiniGamesManager")) games->RemoveListener(this);
}

void HintClicked::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (!msg->CheckId(Q2DGameFeature::HintClicked::Id)) return;
    fired = true;
    // The message is kept so Evaluate can mark it handled later. Only the latest one is held.
    lastMessage = msg;
}

bool HintClicked::Evaluate() {
    const bool result = fired;
    fired = false;
    // lastMessage is not reset here, so it stays referenced until the next hint click replaces it.
    if (result && lastMessage) lastMessage->SetHandled();
    return result;
}

}  // namespace Conditions
