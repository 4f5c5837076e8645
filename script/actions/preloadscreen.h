// Actions::PreLoadScreen: loads the interface textures of the "target" level ahead of a
// switch ("levels/<target>/<name>" for every name of the level's texture list).
#pragma once

#include "script/actions/actionentfromarg.h"

namespace Actions {

class PreLoadScreen : public ActionEntFromArg {
    VANTRIS_DECLARE_CLASS(PreLoadScreen)
    VANTRIS_DECLARE_MSGID

    PreLoadScreen();
    ~PreLoadScreen() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    String target;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::PreLoadScreen);
