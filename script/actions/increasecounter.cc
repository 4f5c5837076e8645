/*
 * Increments the story counter named by the "counter" argument through the CounterManager
 * singleton, and finishes in the same call.
 */
#include "script/actions/increasecounter.h"

#include "script/countermanager.h"
#include "script/partners.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::IncreaseCounter, "INCO", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::IncreaseCounter)

namespace Actions {

IncreaseCounter::IncreaseCounter() {}

IncreaseCounter::~IncreaseCounter() = default;

void IncreaseCounter::ParseArgs(const CmdLine& args) {
    Script::ScriptArgs::Read(args, "counter", counter);
}

bool IncreaseCounter::Execute() {
    // Without a CounterManager instance the action does nothing, but it still finishes.
    if (CounterManager::HasInstance()) CounterManager::Instance()->IncreaseCounter(counter);
    return false;
}

}  // namespace Actions
