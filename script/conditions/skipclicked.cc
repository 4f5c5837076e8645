/*
 * Fires on a SkipClicked message. It receives messages without a forwarder: OnActivate registers
 * the condition as a listener of the MiniGamesPartner found under "MiniGamesManager", and
 * OnDeactivate removes it. If no partner is found, either step does nothing. Other message ids are
 * ignored, and Evaluate returns the latched flag once.
 */
#include "script/conditions/skipclicked.h"

#include "game/messages/q2dgamefeature/skipclicked.h"
#include "script/partners.h"
#include "script/partners/minigamespartner.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::SkipClicked, "SKCL", Conditions::Condition)
VANTRIS_IMPLEMENT_MSGID(Conditions::SkipClicked)

namespace Conditions {

SkipClicked::SkipClicked() : fired(false) {}

SkipClicked::~SkipClicked() = default;

void SkipClicked::OnActivate() {
    Condition::OnActivate();
    // Without this registration, HandleMessage is never called.
    if (auto* games = Script::Partners::FindAs<Script::MiniGamesPartner>("MiniGamesManager")) games->AddListener(this);
}

void SkipClicked::OnDeactivate() {
    Condition::OnDeactivate();
    if (auto* games = Script::Partners::FindAs<Script::MiniGamesPartner>("MiniGamesManager")) games->RemoveListener(this);
}

void SkipClicked::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (!msg->CheckId(Q2DGameFeature::SkipClicked::Id)) return;
    fired = true;
}

bool SkipClicked::Evaluate() {
    const bool result = fired;
    fired = false;
    return result;
}

}  // namespace Conditions
