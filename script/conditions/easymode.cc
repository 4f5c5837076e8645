/*
 * Reads GameMode from the global attribute container and holds only when the attribute exists and
 * equals "EasyMode" exactly. A missing manager or a missing attribute gives false.
 */
#include "script/conditions/easymode.h"

#include "db/attr/attributes.h"
#include "game/globalattrsmanager.h"
#include "script/partners.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::EasyMode, "EAMO", Conditions::Condition)
VANTRIS_IMPLEMENT_MSGID(Conditions::EasyMode)

namespace Conditions {

EasyMode::EasyMode() {}

EasyMode::~EasyMode() = default;

namespace {

const Attr::AttributeContainer* Globals() {
    GlobalAttrsManager* globals = GlobalAttrsManager::Instance();
    // Returns null when GlobalAttrsManager has no instance, so Evaluate checks the pointer before
    // using it.
    return globals ? &globals->GetAttributes() : nullptr;
}

}  // namespace

bool EasyMode::Evaluate() {
    const Attr::AttributeContainer* globals = Globals();
    return globals && globals->HasAttr(Attr::GameMode) && globals->GetAttr(Attr::GameMode).GetString() == "EasyMode";
}

}  // namespace Conditions
