/*
 * Polls the mini-games partner for the state of the game named by "minigame" and holds only while
 * that state equals 1. It keeps no flag and takes no entity argument.
 */
#include "script/conditions/conditionminigamestarted.h"

#include "script/partners.h"
#include "script/partners/minigamespartner.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::ConditionMiniGameStarted, "CMIS", Conditions::Condition)
VANTRIS_IMPLEMENT_MSGID(Conditions::ConditionMiniGameStarted)

namespace Conditions {

ConditionMiniGameStarted::ConditionMiniGameStarted() {}

ConditionMiniGameStarted::~ConditionMiniGameStarted() = default;

void ConditionMiniGameStarted::ParseArgs(const CmdLine& args) { Script::ScriptArgs::Read(args, "minigame", miniGame); }

bool ConditionMiniGameStarted::Evaluate() {
    auto* games = Script::Partners::FindAs<Script::MiniGamesPartner>("MiniGamesManager");
    // A missing partner gives false, and so does any other state, including the 2 that
    // ConditionMiniGameFinished tests.
    return games && games->GetGameState(miniGame) == 1;
}

}  // namespace Conditions
