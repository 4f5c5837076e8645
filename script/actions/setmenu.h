// Actions::SetMenu: swaps the main menu to its end-of-game buttons: SetMenu to the
// interface manager.
#pragma once

#include "script/actions/action.h"

namespace Actions {

class SetMenu : public Action {
    VANTRIS_DECLARE_CLASS(SetMenu)
    VANTRIS_DECLARE_MSGID

    SetMenu();
    ~SetMenu() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::SetMenu);
