/*
 * Latches clicks on one entity or one interface item. ParseArgs reads the optional entity and the
 * "disabled" and "ininventory" switches, RegisterMessages adds Clicked to the forwarder,
 * HandleMessage filters each click, and Evaluate returns the flag and clears it.
 */
#include "script/conditions/isclicked.h"

#include "db/attr/attributes.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::IsClicked, "CDIC", Conditions::ConditionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Conditions::IsClicked)

namespace Conditions {

IsClicked::IsClicked() : fired(false), disabled(false), inInventory(false) {}

IsClicked::~IsClicked() = default;

void IsClicked::ParseArgs(const CmdLine& args) {
    // false makes the entity optional, and the returned guid is what filters the clicks below.
    entityGuid = ParseEntity(args, false);
    Script::ScriptArgs::Read(args, "disabled", disabled);
    Script::ScriptArgs::Read(args, "ininventory", inInventory);
}

void IsClicked::RegisterMessages() {
    ConditionEntFromArg::RegisterMessages();
    forwarder->RegisterMessage(Q2DInputFeature::Clicked::Id);
}

void IsClicked::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (!msg->CheckId(Q2DInputFeature::Clicked::Id)) return;
    const auto* click = static_cast<const Q2DInputFeature::Clicked*>(msg.Get());
    // A click with a valid guid must equal entityGuid. A click whose guid is not valid gets past
    // this filter.
    if (click->guid.IsValid() && (!entityGuid.IsValid() || entityGuid != click->guid)) return;
    // Interface clicks reach only conditions with "ininventory" set, and other clicks reach only
    // conditions without it.
    if (click->inInterface != inInventory) return;
    if (entity && entity->HasAttr(Attr::Q2DEnabled) && !inInventory) {
        const bool enabled = entity->GetBool(Attr::Q2DEnabled);
        // It fires when enabled and disabled differ. Example: enabled true with disabled false
        // fires, and so does enabled false with disabled true; two equal values do not fire.
        if (enabled != disabled) fired = true;
        // The click is marked handled whether or not it fired.
        msg->SetHandled();
        return;
    }
    // A click reaches this line when there is no entity, when the entity has no Q2DEnabled, or in
    // inventory mode. It fires without setting the handled flag.
    fired = true;
}

bool IsClicked::Evaluate() {
    const bool result = fired;
    fired = false;
    return result;
}

}  // namespace Conditions
