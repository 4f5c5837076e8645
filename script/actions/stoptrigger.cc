/*
 * Completes the trigger whose Guid is given as "triggerguid" through the triggers manager
 * singleton. The base "entity" argument is never parsed here, and with no manager instance the
 * action does nothing.
 */
#include "script/actions/stoptrigger.h"

#include "script/scriptargs.h"
#include "script/triggersmanager.h"

VANTRIS_IMPLEMENT_CLASS(Actions::StopTrigger, "ASV2", Actions::ActionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Actions::StopTrigger)

namespace Actions {

StopTrigger::StopTrigger() {}

StopTrigger::~StopTrigger() = default;

void StopTrigger::ParseArgs(const CmdLine& args) { Script::ScriptArgs::Read(args, "triggerguid", triggerGuid); }

bool StopTrigger::Execute() {
    if (TriggersManager::HasInstance()) TriggersManager::Instance()->CompleteTriggerByGuid(triggerGuid);
    return false;
}

}  // namespace Actions
