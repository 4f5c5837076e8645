/*
 * Reacts to MouseIn messages for its entity. The flag follows the entity's Q2DEnabled attribute at
 * the moment of entry. Evaluate returns the flag and clears it.
 */
#include "script/conditions/mousein.h"

#include "db/attr/attributes.h"
#include "game/messages/q2dinputfeature/mousein.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::MouseIn, "MOIN", Conditions::ConditionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Conditions::MouseIn)

namespace Conditions {

MouseIn::MouseIn() : fired(false) {}

MouseIn::~MouseIn() = default;

void MouseIn::ParseArgs(const CmdLine& args) {
    entityGuid = ParseEntity(args, false);
}

void MouseIn::RegisterMessages() {
    ConditionEntFromArg::RegisterMessages();
    forwarder->RegisterMessage(Q2DInputFeature::MouseIn::Id);
}

void MouseIn::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (!msg->CheckId(Q2DInputFeature::MouseIn::Id)) return;
    const auto* in = static_cast<const Q2DInputFeature::MouseIn*>(msg.Get());
    // Suppose a message carries a valid guid G. A condition with entityGuid G goes on, while a
    // condition with no valid entityGuid returns. A message with an invalid guid passes this check
    // for every condition.
    if (in->guid.IsValid() && (!entityGuid.IsValid() || entityGuid != in->guid)) return;
    // If there is no entity, or the entity has no Q2DEnabled attribute, every accepted entry
    // fires.
    if (!entity || !entity->HasAttr(Attr::Q2DEnabled)) {
        fired = true;
        return;
    }
    // Because this is an assignment, an entry while disabled overwrites a flag that is still
    // pending.
    fired = entity->GetBool(Attr::Q2DEnabled);
}

bool MouseIn::Evaluate() {
    const bool result = fired;
    fired = false;
    return result;
}

}  // namespace Conditions
