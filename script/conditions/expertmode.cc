/*
 * Reads GameMode from the global attributes and holds when it equals "HardMode" exactly. It also
 * holds when the manager or the attribute is missing.
 */
#include "script/conditions/expertmode.h"

#include "db/attr/attributes.h"
#include "game/globalattrsmanager.h"
#include "script/partners.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::ExpertMode, "EXMO", Conditions::Condition)
VANTRIS_IMPLEMENT_MSGID(Conditions::ExpertMode)

namespace Conditions {

ExpertMode::ExpertMode() {}

ExpertMode::~ExpertMode() = default;

namespace {

const Attr::AttributeContainer* ExpertGlobals() {
    GlobalAttrsManager* globals = GlobalAttrsManager::Instance();
    return globals ? &globals->GetAttributes() : nullptr;
}

}  // namespace

bool ExpertMode::Evaluate() {
    const Attr::AttributeContainer* globals = ExpertGlobals();
    // Here a missing mode gives true while EasyMode gives false, so exactly one of the two holds
    // when no mode is recorded.
    if (!globals || !globals->HasAttr(Attr::GameMode)) return true;
    return globals->GetAttr(Attr::GameMode).GetString() == "HardMode";
}

}  // namespace Conditions
