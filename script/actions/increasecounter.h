// Actions::IncreaseCounter: raises a story counter by one (up to its maximum).
#pragma once

#include "script/actions/action.h"

namespace Actions {

class IncreaseCounter : public Action {
    VANTRIS_DECLARE_CLASS(IncreaseCounter)
    VANTRIS_DECLARE_MSGID

    IncreaseCounter();
    ~IncreaseCounter() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    Guid counter;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::IncreaseCounter);
