/*
 * Holds while the counter named by "counter" has the value "value". Evaluate asks the counter
 * manager every time and ignores the latch. ParseArgs also adds this condition as a listener on
 * that counter, if the counter exists at parse time.
 */
#include "script/conditions/conditionequal.h"

#include "script/countermanager.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::ConditionEqual, "CEQA", Conditions::Condition)
VANTRIS_IMPLEMENT_MSGID(Conditions::ConditionEqual)

namespace Conditions {

ConditionEqual::ConditionEqual() : value(0) {}

ConditionEqual::~ConditionEqual() = default;

void ConditionEqual::ParseArgs(const CmdLine& args) {
    if (Script::ScriptArgs::Has(args, "counter")) {
        counterGuid = Script::ScriptArgs::GetGuid(args, "counter");
        RefPtr<Counter> found = CounterManager::HasInstance() ? CounterManager::Instance()->GetCounter(counterGuid) : nullptr;
        if (found) found->AddListener(this);
    }
    Script::ScriptArgs::Read(args, "value", value);
}

bool ConditionEqual::Evaluate() {
    // Without a counter manager the condition is false.
    return CounterManager::HasInstance() && CounterManager::Instance()->IsCounterValue(counterGuid, value);
}

}  // namespace Conditions
