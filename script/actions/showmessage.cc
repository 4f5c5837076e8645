/*
 * Shows one text in a message window and keeps its sequence waiting until the window closes, using
 * a two-state machine across frames. The first Execute opens the window through the message
 * partner and returns true. Later calls poll that window number until it is closed, then reset
 * runState to 0 so the action can run again.
 */
#include "script/actions/showmessage.h"

#include "script/partners.h"
#include "script/partners/messagewindowpartner.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::ShowMessage, "ASMG", Actions::ActionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Actions::ShowMessage)

namespace Actions {

ShowMessage::ShowMessage() : runState(0), windowNumber(-1), position(-1.0f, -1.0f), category("category=default") {}

ShowMessage::~ShowMessage() = default;

void ShowMessage::OnActivate() {}

void ShowMessage::OnDeactivate() {}

void ShowMessage::OnForwarderCreated() {}

void ShowMessage::ParseArgs(const CmdLine& args) {
    Script::ScriptArgs::Read(args, "id", textId);
    // If either coordinate is missing, position keeps the (-1, -1) set by the constructor.
    if (Script::ScriptArgs::Has(args, "x") && Script::ScriptArgs::Has(args, "y")) {
        position = float2(Script::ScriptArgs::GetFloat(args, "x"), Script::ScriptArgs::GetFloat(args, "y"));
    }
    Script::ScriptArgs::Read(args, "tail", tail);
    if (args.HasArg("category")) {
        // A name with no value gives "category=" (an empty category).
        category = "category=";
        if (Script::ScriptArgs::Has(args, "category")) category.Append(Script::ScriptArgs::GetString(args, "category"));
    }
}

bool ShowMessage::Execute() {
    Script::MessageWindowPartner* messages = Script::Partners::FindAs<Script::MessageWindowPartner>("MessageManager");
    if (runState == 0) {
        // Without a partner the window number is -1, and the next frame ends the action because
        // the partner is still missing.
        windowNumber = messages ? messages->ShowMessageAt(textId, position, tail, category) : -1;
        runState = 1;
        return true;
    }
    if (runState == 1) {
        // The partner is looked up again each frame, so if it disappears while waiting the action
        // ends instead of waiting forever.
        if (!messages || messages->IsMessageClosed(windowNumber)) {
            runState = 0;
            return false;
        }
        return true;
    }
    return false;
}

}  // namespace Actions
