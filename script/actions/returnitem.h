// Actions::ReturnItem: asks the inventory to send an item back (a ReturnItem message).
#pragma once

#include "script/actions/action.h"

namespace Actions {

class ReturnItem : public Action {
    VANTRIS_DECLARE_CLASS(ReturnItem)
    VANTRIS_DECLARE_MSGID

    ReturnItem();
    ~ReturnItem() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    Guid itemGuid;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::ReturnItem);
