// Actions::StopMusic: stops the music (a message to the sound manager); arguments on its
// line are ignored.
#pragma once

#include "script/actions/action.h"

namespace Actions {

class StopMusic : public Action {
    VANTRIS_DECLARE_CLASS(StopMusic)
    VANTRIS_DECLARE_MSGID

    StopMusic();
    ~StopMusic() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::StopMusic);
