/*
 * Takes no arguments, and ParseArgs ignores them. Execute creates one SetSurveyWindow message,
 * sends it to the InterfaceManager partner and returns false, so the action ends in the frame it
 * runs.
 */
#include "script/actions/showsurveywindow.h"

#include "game/messages/q2dgamefeature/setsurveywindow.h"
#include "script/partners.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::ShowSurveyWindow, "ASSW", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::ShowSurveyWindow)

namespace Actions {

ShowSurveyWindow::ShowSurveyWindow() {}

ShowSurveyWindow::~ShowSurveyWindow() = default;

void ShowSurveyWindow::ParseArgs(const CmdLine& args) {
    (void)args;
}

bool ShowSurveyWindow::Execute() {
    Script::Partners::Send("InterfaceManager", RefPtr<Messaging::Message>(Q2DGameFeature::SetSurveyWindow::Create()));
    return false;
}

}  // namespace Actions
