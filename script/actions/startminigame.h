// Actions::StartMiniGame: starts the mini-game of that name through the mini-games
// manager; Finish starts it too. "entity" is not read.
#pragma once

#include "script/actions/actionentfromarg.h"

namespace Actions {

class StartMiniGame : public ActionEntFromArg {
    VANTRIS_DECLARE_CLASS(StartMiniGame)
    VANTRIS_DECLARE_MSGID

    StartMiniGame();
    ~StartMiniGame() override;

    bool Execute() override;
    void Finish() override;
    void ParseArgs(const CmdLine& args) override;

    String gameName;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::StartMiniGame);
