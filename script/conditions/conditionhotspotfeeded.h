// Conditions::ConditionHotSpotFeeded: holds while its hotspot entity is active and its
// HotSpotFeeded attribute is set.
#pragma once

#include "script/conditions/conditionentfromarg.h"

namespace Conditions {

class ConditionHotSpotFeeded : public ConditionEntFromArg {
    VANTRIS_DECLARE_CLASS(ConditionHotSpotFeeded)
    VANTRIS_DECLARE_MSGID

    ConditionHotSpotFeeded();
    ~ConditionHotSpotFeeded() override;

    bool Evaluate() override;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::ConditionHotSpotFeeded);
