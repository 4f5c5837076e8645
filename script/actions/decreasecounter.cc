/*
 * Lowers the story counter named by "counter" by one through the counter manager, in a single
 * frame.
 */
#include "script/actions/decreasecounter.h"

#include "script/countermanager.h"
#include "script/partners.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::DecreaseCounter, "DECO", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::DecreaseCounter)

namespace Actions {

DecreaseCounter::DecreaseCounter() {}

DecreaseCounter::~DecreaseCounter() = default;

void DecreaseCounter::ParseArgs(const CmdLine& args) {
    Script::ScriptArgs::Read(args, "counter", counter);
}

bool DecreaseCounter::Execute() {
    // Without a counter manager instance, the step ends with no change.
    if (CounterManager::HasInstance()) CounterManager::Instance()->DecreaseCounter(counter);
    return false;
}

}  // namespace Actions
