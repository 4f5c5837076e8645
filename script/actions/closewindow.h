// Actions::CloseWindow: closes the window of the message now shown.
#pragma once

#include "script/actions/action.h"

namespace Actions {

class CloseWindow : public Action {
    VANTRIS_DECLARE_CLASS(CloseWindow)
    VANTRIS_DECLARE_MSGID

    CloseWindow();
    ~CloseWindow() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::CloseWindow);
