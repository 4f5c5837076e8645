// Conditions::UseTutorial: holds when the global attribute Tutorial is set.
#pragma once

#include "script/conditions/condition.h"

namespace Conditions {

class UseTutorial : public Condition {
    VANTRIS_DECLARE_CLASS(UseTutorial)
    VANTRIS_DECLARE_MSGID

    UseTutorial();
    ~UseTutorial() override;

    bool Evaluate() override;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::UseTutorial);
