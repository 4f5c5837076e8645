/*
 * Starts the trigger named by "triggerguid" through the triggers manager, if one exists.
 */
#include "script/actions/forsetrigger.h"

#include "script/scriptargs.h"
#include "script/triggersmanager.h"

VANTRIS_IMPLEMENT_CLASS(Actions::ForseTrigger, "ASFT", Actions::ActionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Actions::ForseTrigger)

namespace Actions {

ForseTrigger::ForseTrigger() {}

ForseTrigger::~ForseTrigger() = default;

// The base parsing is not called, so an "entity" argument has no effect.
void ForseTrigger::ParseArgs(const CmdLine& args) { Script::ScriptArgs::Read(args, "triggerguid", triggerGuid); }

bool ForseTrigger::Execute() {
    if (TriggersManager::HasInstance()) TriggersManager::Instance()->StartTriggerByGuid(triggerGuid);
    return false;
}

}  // namespace Actions
