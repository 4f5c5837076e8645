// Actions::GiveItem: gives an item to the inventory (from the scene entity of that Guid,
// else from the item table); Finish gives it too, so a sequence finished early still hands
// it out.
#pragma once

#include "script/actions/action.h"

namespace Actions {

class GiveItem : public Action {
    VANTRIS_DECLARE_CLASS(GiveItem)
    VANTRIS_DECLARE_MSGID

    GiveItem();
    ~GiveItem() override;

    bool Execute() override;
    void Finish() override;
    void ParseArgs(const CmdLine& args) override;

    bool setToMouse;
    Guid itemGuid;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::GiveItem);
