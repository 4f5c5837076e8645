// Actions::SwitchScreen: asks for a switch to the "target" level at the end of the frame;
// an empty target asks for nothing.
#pragma once

#include "script/actions/actionentfromarg.h"

namespace Actions {

class SwitchScreen : public ActionEntFromArg {
    VANTRIS_DECLARE_CLASS(SwitchScreen)
    VANTRIS_DECLARE_MSGID

    SwitchScreen();
    ~SwitchScreen() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    String target;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::SwitchScreen);
