/*
 * Latches the moment a counter announces the number given in "value". ParseArgs subscribes to the
 * counter and reads the value, HandleMessage compares each announced number with it, and Evaluate
 * returns the flag and clears it.
 */
#include "script/conditions/equal.h"

#include "game/messages/q2dgamefeature/equal.h"
#include "script/countermanager.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::Equal, "EQUA", Conditions::Condition)
VANTRIS_IMPLEMENT_MSGID(Conditions::Equal)

namespace Conditions {

Equal::Equal() : fired(false), value(0) {}

Equal::~Equal() = default;

void Equal::ParseArgs(const CmdLine& args) {
    if (Script::ScriptArgs::Has(args, "counter")) {
        counterGuid = Script::ScriptArgs::GetGuid(args, "counter");
        // The counter is held in a RefPtr field, so this condition keeps a reference to it.
        counter = CounterManager::HasInstance() ? CounterManager::Instance()->GetCounter(counterGuid) : nullptr;
        if (counter) counter->AddListener(this);
    }
    // The value is read whether or not a counter was found. It starts at 0 from the constructor.
    Script::ScriptArgs::Read(args, "value", value);
}

void Equal::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    // The cast is only reached after the id check passes. Example: with value 3, a message
    // carrying 3 fires, but 2 or 4 does not.
    if (msg->CheckId(Q2DGameFeature::Equal::Id) && static_cast<const Q2DGameFeature::Equal*>(msg.Get())->value == value) {
        fired = true;
    }
}

bool Equal::Evaluate() {
    const bool result = fired;
    fired = false;
    return result;
}

}  // namespace Conditions
