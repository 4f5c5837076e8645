// Conditions::ExpertMode: holds when the global attribute GameMode is "HardMode", or when
// no mode was recorded.
#pragma once

#include "script/conditions/condition.h"

namespace Conditions {

class ExpertMode : public Condition {
    VANTRIS_DECLARE_CLASS(ExpertMode)
    VANTRIS_DECLARE_MSGID

    ExpertMode();
    ~ExpertMode() override;

    bool Evaluate() override;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::ExpertMode);
