/*
 * Sets a story counter from a script line: ParseArgs reads the counter Guid and a float "value",
 * and Execute passes the value through ClampToInt to the counter manager, finishing in one frame.
 */
#include "script/actions/setcountervalue.h"

#include "foundation/math/scalar.h"
#include "script/countermanager.h"
#include "script/partners.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::SetCounterValue, "SCVA", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::SetCounterValue)

namespace Actions {

SetCounterValue::SetCounterValue() : value(0.0f) {}

SetCounterValue::~SetCounterValue() = default;

void SetCounterValue::ParseArgs(const CmdLine& args) {
    Script::ScriptArgs::Read(args, "counter", counter);
    Script::ScriptArgs::Read(args, "value", value);
}

bool SetCounterValue::Execute() {
    // Without a counter manager instance the line does nothing, and it still ends this frame.
    if (CounterManager::HasInstance()) CounterManager::Instance()->SetCounterValue(counter, ClampToInt(value));
    return false;
}

}  // namespace Actions
