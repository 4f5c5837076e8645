/*
 * Polls the mini-games partner for the state of the game named by "minigame" and holds only while
 * that state equals 2. It derives from Condition directly, so it takes no entity argument and
 * keeps no flag.
 */
#include "script/conditions/conditionminigamefinished.h"

#include "script/partners.h"
#include "script/partners/minigamespartner.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::ConditionMiniGameFinished, "CMIF", Conditions::Condition)
VANTRIS_IMPLEMENT_MSGID(Conditions::ConditionMiniGameFinished)

namespace Conditions {

ConditionMiniGameFinished::ConditionMiniGameFinished() {}

ConditionMiniGameFinished::~ConditionMiniGameFinished() = default;

void ConditionMiniGameFinished::ParseArgs(const CmdLine& args) { Script::ScriptArgs::Read(args, "minigame", miniGame); }

bool ConditionMiniGameFinished::Evaluate() {
    auto* games = Script::Partners::FindAs<Script::MiniGamesPartner>("MiniGamesManager");
    // A missing partner gives false, and so does any state other than 2, including the 1 that
    // ConditionMiniGameStarted tests.
    return games && games->GetGameState(miniGame) == 2;
}

}  // namespace Conditions
