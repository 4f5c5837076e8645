/*
 * Polls the levels partner and takes its idle flag. The result is false when no LevelsManager
 * partner is found.
 */
#include "script/conditions/idle.h"

#include "script/partners.h"
#include "script/partners/levelspartner.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::Idle, "IDLE", Conditions::Condition)
VANTRIS_IMPLEMENT_MSGID(Conditions::Idle)

namespace Conditions {

Idle::Idle() {}

Idle::~Idle() = default;

bool Idle::Evaluate() {
    auto* levels = Script::Partners::FindAs<Script::LevelsPartner>("LevelsManager");
    return levels && levels->TakeIdleFlag();
}

}  // namespace Conditions
