// Actions::SetCounterValue: sets a story counter to "value" truncated toward zero (the
// counter clamps it to 0..maximum).
#pragma once

#include "script/actions/action.h"

namespace Actions {

class SetCounterValue : public Action {
    VANTRIS_DECLARE_CLASS(SetCounterValue)
    VANTRIS_DECLARE_MSGID

    SetCounterValue();
    ~SetCounterValue() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    Guid counter;
    float value;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::SetCounterValue);
