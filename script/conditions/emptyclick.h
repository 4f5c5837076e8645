// Conditions::EmptyClick: holds when the player keeps clicking on nothing (the levels
// manager's empty-click flag, taken).
#pragma once

#include "script/conditions/condition.h"

namespace Conditions {

class EmptyClick : public Condition {
    VANTRIS_DECLARE_CLASS(EmptyClick)
    VANTRIS_DECLARE_MSGID

    EmptyClick();
    ~EmptyClick() override;

    bool Evaluate() override;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::EmptyClick);
