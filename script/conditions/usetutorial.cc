/*
 * Reports whether the global Tutorial attribute is set to true. The value is read from the
 * GlobalAttrsManager on each evaluation, with no caching.
 */
#include "script/conditions/usetutorial.h"

#include "db/attr/attributes.h"
#include "game/globalattrsmanager.h"
#include "script/partners.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::UseTutorial, "USET", Conditions::Condition)
VANTRIS_IMPLEMENT_MSGID(Conditions::UseTutorial)

namespace Conditions {

UseTutorial::UseTutorial() {}

UseTutorial::~UseTutorial() = default;

namespace {

// Returns null when there is no GlobalAttrsManager instance.
const Attr::AttributeContainer* TutorialGlobals() {
    GlobalAttrsManager* globals = GlobalAttrsManager::Instance();
    return globals ? &globals->GetAttributes() : nullptr;
}

}  // namespace

bool UseTutorial::Evaluate() {
    const Attr::AttributeContainer* globals = TutorialGlobals();
    // False when the globals are missing or lack the attribute; otherwise the attribute's boolean
    // value.
    return globals && globals->HasAttr(Attr::Tutorial) && globals->GetAttr(Attr::Tutorial).GetBool();
}

}  // namespace Conditions
