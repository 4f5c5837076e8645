// Conditions::StopDrag: fires when a drag of its entity ends (a StopDrag naming it; a nil
// Guid never fires).
#pragma once

#include "script/conditions/conditionentfromarg.h"

namespace Conditions {

class StopDrag : public ConditionEntFromArg {
    VANTRIS_DECLARE_CLASS(StopDrag)
    VANTRIS_DECLARE_MSGID

    StopDrag();
    ~StopDrag() override;

    void ParseArgs(const CmdLine& args) override;
    void RegisterMessages() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// The fired flag, cleared.
    bool Evaluate() override;

    bool fired;
    Guid entityGuid;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::StopDrag);
