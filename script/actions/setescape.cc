/*
 * Allows or forbids the pause menu from a script line. "enabled" defaults to false, so a bare line
 * forbids it. Execute sends one message to the InterfaceManager partner and ends in the same
 * frame.
 */
#include "script/actions/setescape.h"

#include "game/messages/q2dgamefeature/setescape.h"
#include "script/partners.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::SetEscape, "ASES", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::SetEscape)

namespace Actions {

SetEscape::SetEscape() : enabled(false) {}

SetEscape::~SetEscape() = default;

void SetEscape::ParseArgs(const CmdLine& args) {
    Script::ScriptArgs::Read(args, "enabled", enabled);
}

bool SetEscape::Execute() {
    RefPtr<Q2DGameFeature::SetEscape> msg = Q2DGameFeature::SetEscape::Create();
    msg->enabled = enabled;
    Script::Partners::Send("InterfaceManager", msg.Get());
    return false;
}

}  // namespace Actions
