/*
 * Shows or hides and enables or disables the skip button from a script line. Both flags default to
 * false, so a bare line hides and disables it.
 */
#include "script/actions/setskip.h"

#include "game/messages/q2dgamefeature/setskip.h"
#include "script/partners.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::SetSkip, "SETS", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::SetSkip)

namespace Actions {

SetSkip::SetSkip() : visible(false), enabled(false) {}

SetSkip::~SetSkip() = default;

void SetSkip::ParseArgs(const CmdLine& args) {
    Script::ScriptArgs::Read(args, "visible", visible);
    Script::ScriptArgs::Read(args, "enabled", enabled);
}

bool SetSkip::Execute() {
    RefPtr<Q2DGameFeature::SetSkip> msg = Q2DGameFeature::SetSkip::Create();
    msg->visible = visible;
    msg->enabled = enabled;
    // skipPending is set on every message, whatever the two flags are.
    msg->skipPending = true;
    Script::Partners::Send("InterfaceManager", msg.Get());
    return false;
}

}  // namespace Actions
