// Conditions::ConditionEqual: holds while the counter "counter" holds "value".
#pragma once

#include "script/conditions/condition.h"

namespace Conditions {

class ConditionEqual : public Condition {
    VANTRIS_DECLARE_CLASS(ConditionEqual)
    VANTRIS_DECLARE_MSGID

    ConditionEqual();
    ~ConditionEqual() override;

    void ParseArgs(const CmdLine& args) override;
    bool Evaluate() override;

    int32_t value;
    Guid counterGuid;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::ConditionEqual);
