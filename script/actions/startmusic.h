// Actions::StartMusic: plays a music track by name (a message to the sound manager).
#pragma once

#include "script/actions/action.h"

namespace Actions {

class StartMusic : public Action {
    VANTRIS_DECLARE_CLASS(StartMusic)
    VANTRIS_DECLARE_MSGID

    StartMusic();
    ~StartMusic() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    String sound;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::StartMusic);
