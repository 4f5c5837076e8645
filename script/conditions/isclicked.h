// Conditions::IsClicked: fires on a click on its entity (or on the item in the interface
// inventory with "ininventory"). On an entity with Q2DEnabled it fires only while enabled
// (while disabled with "disabled") and takes the click over by setting its handled flag.
#pragma once

#include "script/conditions/conditionentfromarg.h"

namespace Conditions {

class IsClicked : public ConditionEntFromArg {
    VANTRIS_DECLARE_CLASS(IsClicked)
    VANTRIS_DECLARE_MSGID

    IsClicked();
    ~IsClicked() override;

    void ParseArgs(const CmdLine& args) override;
    void RegisterMessages() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// The fired flag, cleared.
    bool Evaluate() override;

    bool fired;
    bool disabled;
    bool inInventory;
    Guid entityGuid;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::IsClicked);
