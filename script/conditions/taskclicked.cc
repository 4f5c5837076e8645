/*
 * Fires on a TaskClicked message. OnActivate adds the condition as a listener of the
 * MiniGamesPartner found under "MiniGamesManager", and OnDeactivate removes it. Both steps are
 * skipped when the partner is missing. Other message ids are dropped, and Evaluate returns the
 * latched flag once and then clears it.
 */
#include "script/conditions/taskclicked.h"

#include "game/messages/q2dgamefeature/taskclicked.h"
#include "script/partners.h"
#include "script/partners/minigamespartner.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::TaskClicked, "TSCL", Conditions::Condition)
VANTRIS_IMPLEMENT_MSGID(Conditions::TaskClicked)

namespace Conditions {

TaskClicked::TaskClicked() : fired(false) {}

TaskClicked::~TaskClicked() = default;

void TaskClicked::OnActivate() {
    Condition::OnActivate();
    // This listener registration is the only path by which messages reach HandleMessage.
    if (auto* games = Script::Partners::FindAs<Script::MiniGamesPartner>("MiniGamesManager")) games->AddListener(this);
}

void TaskClicked::OnDeactivate() {
    Condition::OnDeactivate();
    if (auto* games = Script::Partners::FindAs<Script::MiniGamesPartner>("MiniGamesManager")) games->RemoveListener(this);
}

void TaskClicked::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (!msg->CheckId(Q2DGameFeature::TaskClicked::Id)) return;
    fired = true;
}

bool TaskClicked::Evaluate() {
    const bool result = fired;
    fired = false;
    return result;
}

}  // namespace Conditions
