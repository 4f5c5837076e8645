// Actions::InputMute: mutes the mouse: with "global", the scene input manager and the
// widget manager's input switch; without, the current mini-game through an InputMute
// message to the mini-games manager.
#pragma once

#include "script/actions/action.h"

namespace Actions {

class InputMute : public Action {
    VANTRIS_DECLARE_CLASS(InputMute)
    VANTRIS_DECLARE_MSGID

    InputMute();
    ~InputMute() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    bool state;
    bool global;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::InputMute);
