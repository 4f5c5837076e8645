// Actions::DecreaseCounter: lowers a story counter by one (down to 0).
#pragma once

#include "script/actions/action.h"

namespace Actions {

class DecreaseCounter : public Action {
    VANTRIS_DECLARE_CLASS(DecreaseCounter)
    VANTRIS_DECLARE_MSGID

    DecreaseCounter();
    ~DecreaseCounter() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    Guid counter;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::DecreaseCounter);
