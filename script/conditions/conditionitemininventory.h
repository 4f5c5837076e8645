// Conditions::ConditionItemInInventory: holds while the inventory holds the item
// "itemguid".
#pragma once

#include "script/conditions/conditionentfromarg.h"

namespace Conditions {

// It polls rather than latches, so a true result can turn false again once the item leaves the
// inventory.
class ConditionItemInInventory : public ConditionEntFromArg {
    VANTRIS_DECLARE_CLASS(ConditionItemInInventory)
    VANTRIS_DECLARE_MSGID

    ConditionItemInInventory();
    ~ConditionItemInInventory() override;

    void ParseArgs(const CmdLine& args) override;
    void RegisterMessages() override;
    bool Evaluate() override;

    // The guid passed to HasItem. ParseArgs fills it from "itemguid".
    Guid itemGuid;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::ConditionItemInInventory);
