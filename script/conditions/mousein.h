// Conditions::MouseIn: fires when the mouse enters its entity while the entity is enabled;
// entering it while disabled clears a fired flag no evaluation has read.
#pragma once

#include "script/conditions/conditionentfromarg.h"

namespace Conditions {

class MouseIn : public ConditionEntFromArg {
    VANTRIS_DECLARE_CLASS(MouseIn)
    VANTRIS_DECLARE_MSGID

    MouseIn();
    ~MouseIn() override;

    void ParseArgs(const CmdLine& args) override;
    void RegisterMessages() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// The fired flag, cleared.
    bool Evaluate() override;

    bool fired;
    Guid entityGuid;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::MouseIn);
