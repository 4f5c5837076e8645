// Actions::FinishMiniGame: finishes the mini-game of that name through the mini-games
// manager. "entity" is not read.
#pragma once

#include "script/actions/actionentfromarg.h"

namespace Actions {

class FinishMiniGame : public ActionEntFromArg {
    VANTRIS_DECLARE_CLASS(FinishMiniGame)
    VANTRIS_DECLARE_MSGID

    FinishMiniGame();
    ~FinishMiniGame() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    String gameName;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::FinishMiniGame);
