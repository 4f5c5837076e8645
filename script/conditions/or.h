// Conditions::Or: true when any child is true. Evaluation stops at the first child that
// decides the result, so a later child keeps its latched event for the next evaluation.
// Activation, deactivation, messages, the trigger and the entity reach every child.
#pragma once

#include "script/conditions/conditiongroup.h"

namespace Conditions {

class Or : public ConditionGroup {
    VANTRIS_DECLARE_CLASS(Or)
    VANTRIS_DECLARE_MSGID

    Or();
    ~Or() override;

    bool NotifyWith(int32_t argument) override;
    bool Evaluate() override;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::Or);
