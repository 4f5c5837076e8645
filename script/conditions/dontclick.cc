/*
 * Polls the levels partner and takes its no-click flag. The result is false when no LevelsManager
 * partner is found.
 */
#include "script/conditions/dontclick.h"

#include "script/partners.h"
#include "script/partners/levelspartner.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::DontClick, "DONC", Conditions::Condition)
VANTRIS_IMPLEMENT_MSGID(Conditions::DontClick)

namespace Conditions {

DontClick::DontClick() {}

DontClick::~DontClick() = default;

bool DontClick::Evaluate() {
    auto* levels = Script::Partners::FindAs<Script::LevelsPartner>("LevelsManager");
    return levels && levels->TakeDontClickFlag();
}

}  // namespace Conditions
