// Conditions::Idle: holds when the mouse has not moved for 5 seconds (the levels manager's
// idle flag, taken).
#pragma once

#include "script/conditions/condition.h"

namespace Conditions {

class Idle : public Condition {
    VANTRIS_DECLARE_CLASS(Idle)
    VANTRIS_DECLARE_MSGID

    Idle();
    ~Idle() override;

    bool Evaluate() override;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::Idle);
