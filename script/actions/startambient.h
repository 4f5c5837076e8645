// Actions::StartAmbient: plays an ambient loop by name (a message to the sound manager).
#pragma once

#include "script/actions/action.h"

namespace Actions {

class StartAmbient : public Action {
    VANTRIS_DECLARE_CLASS(StartAmbient)
    VANTRIS_DECLARE_MSGID

    StartAmbient();
    ~StartAmbient() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    String sound;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::StartAmbient);
