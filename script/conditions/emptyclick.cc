/*
 * Polls the levels partner and takes its empty-click flag. The result is false when no
 * LevelsManager partner is found.
 */
#include "script/conditions/emptyclick.h"

#include "script/partners.h"
#include "script/partners/levelspartner.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::EmptyClick, "EMPT", Conditions::Condition)
VANTRIS_IMPLEMENT_MSGID(Conditions::EmptyClick)

namespace Conditions {

EmptyClick::EmptyClick() {}

EmptyClick::~EmptyClick() = default;

bool EmptyClick::Evaluate() {
    auto* levels = Script::Partners::FindAs<Script::LevelsPartner>("LevelsManager");
    return levels && levels->TakeEmptyClickFlag();
}

}  // namespace Conditions
