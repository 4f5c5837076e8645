// Actions::StopEffect: stops the sound effects (a message to the sound manager); arguments
// on its line are ignored.
#pragma once

#include "script/actions/action.h"

namespace Actions {

class StopEffect : public Action {
    VANTRIS_DECLARE_CLASS(StopEffect)
    VANTRIS_DECLARE_MSGID

    StopEffect();
    ~StopEffect() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::StopEffect);
