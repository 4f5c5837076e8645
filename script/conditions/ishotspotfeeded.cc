/*
 * Latches the report that a hotspot was fed the required items. ParseArgs requires the entity and
 * reads "items" and the effects switch, RegisterMessages adds HotSpotFeeded to the forwarder, and
 * HandleMessage checks that every required item is among the fed ones. Evaluate returns the flag
 * and clears it.
 */
#include "script/conditions/ishotspotfeeded.h"

#include "game/messages/q2dgamefeature/hotspotfeeded.h"
#include "script/conditions/placementsound.h"
#include "script/partners.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::IsHotSpotFeeded, "CIHF", Conditions::ConditionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Conditions::IsHotSpotFeeded)

namespace Conditions {

IsHotSpotFeeded::IsHotSpotFeeded() : fired(false), useDefaultEffects(true) {}

IsHotSpotFeeded::~IsHotSpotFeeded() = default;

void IsHotSpotFeeded::ParseArgs(const CmdLine& args) {
    ParseEntity(args, true);
    if (Script::ScriptArgs::Has(args, "items")) items = Script::ScriptArgs::ParseGuidList(Script::ScriptArgs::GetString(args, "items"));
    Script::ScriptArgs::Read(args, "usedefaulteffects", useDefaultEffects);
}

void IsHotSpotFeeded::RegisterMessages() {
    ConditionEntFromArg::RegisterMessages();
    forwarder->RegisterMessage(Q2DGameFeature::HotSpotFeeded::Id);
}

void IsHotSpotFeeded::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (!msg->CheckId(Q2DGameFeature::HotSpotFeeded::Id)) return;
    const auto* fed = static_cast<const Q2DGameFeature::HotSpotFeeded*>(msg.Get());
    // The flag starts true for each message and is cleared by any failed check below.
    fired = true;
    // If fewer items were fed than are required, they cannot all be present, so the scan is
    // skipped.
    if (fed->fedItems.Size() < items.Size()) {
        fired = false;
    } else {
        // Example: with items {A,B}, fed {B,C,A} fires and fed {A,C} fails because B is missing.
        // With an empty items list, any message fires.
        for (int32_t i = 0; i < items.Size(); i++) {
            if (fed->fedItems.FindIndex(items[i]) == -1) fired = false;
        }
    }
    if (!fired) return;
    // The sound plays only when isNew is set. A repeated report still fires and is still marked
    // handled.
    if (useDefaultEffects && fed->isNew) PlayPlacementSound("placed_right", "right_placed");
    // Only a report that passed every check is marked handled.
    msg->SetHandled();
}

bool IsHotSpotFeeded::Evaluate() {
    const bool result = fired;
    fired = false;
    return result;
}

}  // namespace Conditions
