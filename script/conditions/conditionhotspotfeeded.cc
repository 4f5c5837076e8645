/*
 * Checks on each evaluation whether the entity taken from the script arguments is active and has a
 * HotSpotFeeded attribute that is true. It keeps no state.
 */
#include "script/conditions/conditionhotspotfeeded.h"

#include "db/attr/attributes.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::ConditionHotSpotFeeded, "CHFD", Conditions::ConditionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Conditions::ConditionHotSpotFeeded)

namespace Conditions {

ConditionHotSpotFeeded::ConditionHotSpotFeeded() {}

ConditionHotSpotFeeded::~ConditionHotSpotFeeded() = default;

bool ConditionHotSpotFeeded::Evaluate() {
    // The tests run in order, so a null, inactive or attribute-less entity gives false before
    // GetBool is ever called.
    return entity && entity->IsActive() && entity->HasAttr(Attr::HotSpotFeeded) && entity->GetBool(Attr::HotSpotFeeded);
}

}  // namespace Conditions
