/*
 * Sends the interface manager a request to add the grimoire page named by the "id" argument. This
 * happens in a single frame when the step runs.
 */
#include "script/actions/addgrimoirepage.h"

#include "game/messages/q2dgamefeature/addgrimoirepage.h"
#include "script/partners.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::AddGrimoirePage, "AAGP", Actions::ActionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Actions::AddGrimoirePage)

namespace Actions {

AddGrimoirePage::AddGrimoirePage() {}

AddGrimoirePage::~AddGrimoirePage() = default;

// This replaces the base parsing, so "entity" is never looked up and the forwarder hooks stay
// idle.
void AddGrimoirePage::ParseArgs(const CmdLine& args) { Script::ScriptArgs::Read(args, "id", id); }

bool AddGrimoirePage::Execute() {
    RefPtr<Q2DGameFeature::AddGrimoirePage> msg = Q2DGameFeature::AddGrimoirePage::Create();
    msg->pageId = id;
    Script::Partners::Send("InterfaceManager", msg.Get());
    return false;
}

}  // namespace Actions
