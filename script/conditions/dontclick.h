// Conditions::DontClick: holds when the player has not clicked for 10 seconds (the levels
// manager's no-click flag, taken).
#pragma once

#include "script/conditions/condition.h"

namespace Conditions {

class DontClick : public Condition {
    VANTRIS_DECLARE_CLASS(DontClick)
    VANTRIS_DECLARE_MSGID

    DontClick();
    ~DontClick() override;

    bool Evaluate() override;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::DontClick);
