/*
 * Turns a counter's Counted message into a one-shot flag. ParseArgs subscribes this condition to
 * the counter named by "counter", HandleMessage sets the flag, and Evaluate returns the flag and
 * clears it.
 */
#include "script/conditions/counted.h"

#include "game/messages/q2dgamefeature/counted.h"
#include "script/countermanager.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::Counted, "COCO", Conditions::Condition)
VANTRIS_IMPLEMENT_MSGID(Conditions::Counted)

namespace Conditions {

Counted::Counted() : fired(false) {}

Counted::~Counted() = default;

void Counted::ParseArgs(const CmdLine& args) {
    // Without a "counter" argument no listener is added, so the condition can never fire.
    if (!Script::ScriptArgs::Has(args, "counter")) return;
    counterGuid = Script::ScriptArgs::GetGuid(args, "counter");
    // If there is no CounterManager instance, or the guid is unknown, found stays null and nothing
    // subscribes.
    RefPtr<Counter> found = CounterManager::HasInstance() ? CounterManager::Instance()->GetCounter(counterGuid) : nullptr;
    if (found) found->AddListener(this);
}

void Counted::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (msg->CheckId(Q2DGameFeature::Counted::Id)) fired = true;
}

bool Counted::Evaluate() {
    const bool result = fired;
    // The flag is cleared on read, so two messages that arrive before one evaluation still give
    // only one true result.
    fired = false;
    return result;
}

}  // namespace Conditions
