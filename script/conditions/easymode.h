// Conditions::EasyMode: holds when the global attribute GameMode is "EasyMode".
#pragma once

#include "script/conditions/condition.h"

namespace Conditions {

class EasyMode : public Condition {
    VANTRIS_DECLARE_CLASS(EasyMode)
    VANTRIS_DECLARE_MSGID

    EasyMode();
    ~EasyMode() override;

    bool Evaluate() override;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::EasyMode);
