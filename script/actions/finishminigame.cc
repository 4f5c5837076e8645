/*
 * Asks the mini-games manager partner to finish the mini-game named by "gamename". When no partner
 * of that type is found, nothing happens.
 */
#include "script/actions/finishminigame.h"

#include "script/partners.h"
#include "script/partners/minigamespartner.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::FinishMiniGame, "AFMI", Actions::ActionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Actions::FinishMiniGame)

namespace Actions {

FinishMiniGame::FinishMiniGame() {}

FinishMiniGame::~FinishMiniGame() = default;

// This replaces the base parsing, so "entity" is not read and the action binds to no entity.
void FinishMiniGame::ParseArgs(const CmdLine& args) { Script::ScriptArgs::Read(args, "gamename", gameName); }

bool FinishMiniGame::Execute() {
    if (auto* games = Script::Partners::FindAs<Script::MiniGamesPartner>("MiniGamesManager")) games->FinishMiniGame(gameName);
    return false;
}

}  // namespace Actions
