// Actions::StartEffect: plays a sound effect once by name (a message to the sound
// manager).
#pragma once

#include "script/actions/action.h"

namespace Actions {

class StartEffect : public Action {
    VANTRIS_DECLARE_CLASS(StartEffect)
    VANTRIS_DECLARE_MSGID

    StartEffect();
    ~StartEffect() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    String sound;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::StartEffect);
