/*
 * Latches a wrong placement on a hotspot. ParseArgs requires the entity and reads the item list
 * and the effects switch, and RegisterMessages adds WrongItemPlaced to the forwarder.
 * HandleMessage compares the placed item with each listed guid, and Evaluate returns the flag and
 * clears it.
 */
#include "script/conditions/hotspotwrongplaced.h"

#include "game/messages/q2dgamefeature/wrongitemplaced.h"
#include "script/conditions/placementsound.h"
#include "script/partners.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::HotSpotWrongPlaced, "CHSW", Conditions::ConditionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Conditions::HotSpotWrongPlaced)

namespace Conditions {

HotSpotWrongPlaced::HotSpotWrongPlaced() : fired(false), useDefaultEffects(true) {}

HotSpotWrongPlaced::~HotSpotWrongPlaced() = default;

void HotSpotWrongPlaced::ParseArgs(const CmdLine& args) {
    // The guid that ParseEntity returns is not stored here.
    ParseEntity(args, true);
    // Without "item" the list stays empty, so no message can ever match.
    if (Script::ScriptArgs::Has(args, "item")) items = Script::ScriptArgs::ParseGuidList(Script::ScriptArgs::GetString(args, "item"));
    // The switch starts as true from the constructor and changes only if the argument sets it.
    Script::ScriptArgs::Read(args, "usedefaulteffects", useDefaultEffects);
}

void HotSpotWrongPlaced::RegisterMessages() {
    ConditionEntFromArg::RegisterMessages();
    forwarder->RegisterMessage(Q2DGameFeature::WrongItemPlaced::Id);
}

void HotSpotWrongPlaced::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (!msg->CheckId(Q2DGameFeature::WrongItemPlaced::Id)) return;
    const Guid& item = static_cast<const Q2DGameFeature::WrongItemPlaced*>(msg.Get())->itemGuid;
    // Every matching entry acts on its own, so a guid listed twice plays the sound twice and marks
    // the message handled twice.
    for (int32_t i = 0; i < items.Size(); i++) {
        if (items[i] != item) continue;
        fired = true;
        if (useDefaultEffects) PlayPlacementSound("placed_wrong", "wrong_placed");
        // Only a matching placement is marked handled; any other placement is left untouched.
        msg->SetHandled();
    }
}

bool HotSpotWrongPlaced::Evaluate() {
    const bool result = fired;
    fired = false;
    return result;
}

}  // namespace Conditions
