/*
 * Changes the cursor from a script line in one frame. Execute builds a cursor message from type,
 * offsets and visibility, sends it to the CursorManager partner, and then sets the input partner's
 * enabled state. Arguments that are not given keep the constructor defaults: a visible, enabled
 * cursor at offset zero.
 */
#include "script/actions/setcursor.h"

#include "game/messages/q2dgamefeature/setcursor.h"
#include "script/partners.h"
#include "script/partners/inputswitchpartner.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::SetCursor, "SCUR", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::SetCursor)

namespace Actions {

SetCursor::SetCursor() : offsetX(0), offsetY(0), visible(true), enabled(true) {}

SetCursor::~SetCursor() = default;

void SetCursor::ParseArgs(const CmdLine& args) {
    Script::ScriptArgs::Read(args, "visible", visible);
    Script::ScriptArgs::Read(args, "enabled", enabled);
    Script::ScriptArgs::Read(args, "type", type);
    Script::ScriptArgs::Read(args, "offsetx", offsetX);
    Script::ScriptArgs::Read(args, "offsety", offsetY);
}

bool SetCursor::Execute() {
    RefPtr<Q2DGameFeature::SetCursor> msg = Q2DGameFeature::SetCursor::Create();
    msg->name = type;
    msg->offsetX = offsetX;
    msg->offsetY = offsetY;
    msg->visible = visible;
    Script::Partners::Send("CursorManager", msg.Get());
    // Skipped when no input partner of that type is found, but the cursor message has already
    // gone. "enabled" is never part of the cursor message.
    if (auto* input = Script::Partners::FindAs<Script::InputSwitchPartner>("Q2DInputManager")) {
        input->SetInputEnabled(enabled);
    }
    return false;
}

}  // namespace Actions
