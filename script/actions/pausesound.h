// Actions::PauseSound: pauses or resumes ("continue") the music, the ambience or the
// effects ("type", default "effect"): a message to the sound manager.
#pragma once

#include "script/actions/action.h"

namespace Actions {

class PauseSound : public Action {
    VANTRIS_DECLARE_CLASS(PauseSound)
    VANTRIS_DECLARE_MSGID

    PauseSound();
    ~PauseSound() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    bool resume;
    String type;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::PauseSound);
