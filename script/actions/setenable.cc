/*
 * Enables or disables an entity from a script line. The target comes from the base class's entity
 * argument and state from "state", and Perform delivers the action.
 */
#include "script/actions/setenable.h"

#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::SetEnable, "ASEE", Actions::ActionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Actions::SetEnable)

namespace Actions {

SetEnable::SetEnable() : state(false), isInternal(false) {}

SetEnable::~SetEnable() = default;

void SetEnable::ParseArgs(const CmdLine& args) {
    ActionEntFromArg::ParseArgs(args);
    Script::ScriptArgs::Read(args, "state", state);
}

bool SetEnable::Execute() {
    if (entity && entity->IsActive()) Perform();
    return false;
}

// Finish calls Perform without the entity and active checks that Execute makes.
void SetEnable::Finish() { Perform(); }

}  // namespace Actions
