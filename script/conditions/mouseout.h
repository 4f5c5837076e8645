// Conditions::MouseOut: fires when the mouse leaves its entity (every MouseOut that
// reaches it).
#pragma once

#include "script/conditions/conditionentfromarg.h"

namespace Conditions {

class MouseOut : public ConditionEntFromArg {
    VANTRIS_DECLARE_CLASS(MouseOut)
    VANTRIS_DECLARE_MSGID

    MouseOut();
    ~MouseOut() override;

    void ParseArgs(const CmdLine& args) override;
    void RegisterMessages() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// The fired flag, cleared.
    bool Evaluate() override;

    bool fired;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::MouseOut);
