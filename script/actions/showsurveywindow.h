// Actions::ShowSurveyWindow: opens the survey window: SetSurveyWindow to the interface
// manager.
#pragma once

#include "script/actions/action.h"

namespace Actions {

class ShowSurveyWindow : public Action {
    VANTRIS_DECLARE_CLASS(ShowSurveyWindow)
    VANTRIS_DECLARE_MSGID

    ShowSurveyWindow();
    ~ShowSurveyWindow() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::ShowSurveyWindow);
