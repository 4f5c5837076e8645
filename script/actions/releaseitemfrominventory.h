// Actions::ReleaseItemFromInventory: removes an item from the inventory, when it holds it.
// Reads "guid"; "entity" is not read.
#pragma once

#include "script/actions/actionentfromarg.h"

namespace Actions {

class ReleaseItemFromInventory : public ActionEntFromArg {
    VANTRIS_DECLARE_CLASS(ReleaseItemFromInventory)
    VANTRIS_DECLARE_MSGID

    ReleaseItemFromInventory();
    ~ReleaseItemFromInventory() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    Guid itemGuid;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::ReleaseItemFromInventory);
