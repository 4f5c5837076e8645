/*
 * Closes the message now shown by calling the message manager partner directly, when a partner of
 * that type is found. Otherwise the step just ends without effect.
 */
#include "script/actions/closewindow.h"

#include "script/partners.h"
#include "script/partners/messagewindowpartner.h"

VANTRIS_IMPLEMENT_CLASS(Actions::CloseWindow, "CLWI", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::CloseWindow)

namespace Actions {

CloseWindow::CloseWindow() {}

CloseWindow::~CloseWindow() = default;

void CloseWindow::ParseArgs(const CmdLine&) {}

bool CloseWindow::Execute() {
    if (Script::MessageWindowPartner* messages = Script::Partners::FindAs<Script::MessageWindowPartner>("MessageManager")) {
        messages->CloseCurrentMessage();
    }
    return false;
}

}  // namespace Actions
