// Conditions::And: true when every child is true. Evaluation stops at the first child that
// decides the result, so a later child keeps its latched event for the next evaluation.
// Activation, deactivation, messages, the trigger and the entity reach every child.
#pragma once

#include "script/conditions/conditiongroup.h"

namespace Conditions {

class And : public ConditionGroup {
    VANTRIS_DECLARE_CLASS(And)
    VANTRIS_DECLARE_MSGID

    And();
    ~And() override;

    bool NotifyWith(int32_t argument) override;
    bool Evaluate() override;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::And);
