/*
 * Shows and enables the hint button from a script line. Both flags default to true, so a line
 * without arguments shows an enabled button. Execute sends both flags in one message to the
 * InterfaceManager partner and finishes the same frame.
 */
#include "script/actions/sethint.h"

#include "game/messages/q2dgamefeature/sethint.h"
#include "script/partners.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::SetHint, "SEH1", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::SetHint)

namespace Actions {

SetHint::SetHint() : visible(true), enabled(true) {}

SetHint::~SetHint() = default;

void SetHint::ParseArgs(const CmdLine& args) {
    Script::ScriptArgs::Read(args, "visible", visible);
    Script::ScriptArgs::Read(args, "enabled", enabled);
}

bool SetHint::Execute() {
    RefPtr<Q2DGameFeature::SetHint> msg = Q2DGameFeature::SetHint::Create();
    msg->visible = visible;
    msg->enabled = enabled;
    Script::Partners::Send("InterfaceManager", msg.Get());
    return false;
}

}  // namespace Actions
