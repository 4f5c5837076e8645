/*
 * Starts the mini-game named by the "gamename" argument through the "MiniGamesManager" partner.
 * Finish calls Execute, so finishing the action early also starts the game.
 */
#include "script/actions/startminigame.h"

#include "script/partners.h"
#include "script/partners/minigamespartner.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::StartMiniGame, "ASMI", Actions::ActionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Actions::StartMiniGame)

namespace Actions {

StartMiniGame::StartMiniGame() {}

StartMiniGame::~StartMiniGame() = default;

void StartMiniGame::ParseArgs(const CmdLine& args) { Script::ScriptArgs::Read(args, "gamename", gameName); }

bool StartMiniGame::Execute() {
    // Without that partner nothing starts, and the action still ends.
    if (auto* games = Script::Partners::FindAs<Script::MiniGamesPartner>("MiniGamesManager")) games->StartMiniGame(gameName);
    return false;
}

void StartMiniGame::Finish() { Execute(); }

}  // namespace Actions
