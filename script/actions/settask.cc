/*
 * Controls the task button from a script line. visible and enabled default to true and opened to
 * false, so a bare line shows an enabled button that is not opened. Execute sends all three flags
 * in one message to the InterfaceManager partner and finishes the same frame.
 */
#include "script/actions/settask.h"

#include "game/messages/q2dgamefeature/settask.h"
#include "script/partners.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::SetTask, "SET1", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::SetTask)

namespace Actions {

SetTask::SetTask() : visible(true), enabled(true), opened(false) {}

SetTask::~SetTask() = default;

void SetTask::ParseArgs(const CmdLine& args) {
    Script::ScriptArgs::Read(args, "visible", visible);
    Script::ScriptArgs::Read(args, "enabled", enabled);
    Script::ScriptArgs::Read(args, "opened", opened);
}

bool SetTask::Execute() {
    RefPtr<Q2DGameFeature::SetTask> msg = Q2DGameFeature::SetTask::Create();
    msg->visible = visible;
    msg->enabled = enabled;
    msg->opened = opened;
    Script::Partners::Send("InterfaceManager", msg.Get());
    return false;
}

}  // namespace Actions
