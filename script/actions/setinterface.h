// Actions::SetInterface: shows or hides the interface bar and, when it names an inventory
// (not "NotSet"), switches that inventory: SetInterface and SetInventory to the interface
// manager.
#pragma once

#include "script/actions/action.h"

namespace Actions {

class SetInterface : public Action {
    VANTRIS_DECLARE_CLASS(SetInterface)
    VANTRIS_DECLARE_MSGID

    SetInterface();
    ~SetInterface() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    bool visible;
    String inventoryName;
    bool inventoryEnabled;
    bool ignoreInput;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::SetInterface);
