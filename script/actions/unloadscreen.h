// Actions::UnLoadScreen: releases the interface textures of the "target" level, except the
// inventory pictures (names holding "picto").
#pragma once

#include "script/actions/actionentfromarg.h"

namespace Actions {

class UnLoadScreen : public ActionEntFromArg {
    VANTRIS_DECLARE_CLASS(UnLoadScreen)
    VANTRIS_DECLARE_MSGID

    UnLoadScreen();
    ~UnLoadScreen() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    String target;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::UnLoadScreen);
