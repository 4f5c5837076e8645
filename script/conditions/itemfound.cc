/*
 * Latches the inventory's ItemFound message for one item guid. OnActivate builds the forwarder and
 * attaches it to the inventory manager, RegisterMessages adds ItemFound to it, HandleMessage
 * compares the guids, and Evaluate returns the flag and clears it.
 */
#include "script/conditions/itemfound.h"

#include "game/messages/q2dgamefeature/itemfound.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::ItemFound, "CIFD", Conditions::Condition)
VANTRIS_IMPLEMENT_MSGID(Conditions::ItemFound)

namespace Conditions {

ItemFound::ItemFound() : fired(false) {}

ItemFound::~ItemFound() = default;

void ItemFound::ParseArgs(const CmdLine& args) {
    // Only the item guid is read; the base ParseArgs is not called here.
    Script::ScriptArgs::Read(args, "itemguid", itemGuid);
}

void ItemFound::RegisterMessages() {
    ConditionEntFromArg::RegisterMessages();
    forwarder->RegisterMessage(Q2DGameFeature::ItemFound::Id);
}

void ItemFound::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (!msg->CheckId(Q2DGameFeature::ItemFound::Id)) return;
    // Each matching message sets the flag, so several before one evaluation count as one.
    if (static_cast<const Q2DGameFeature::ItemFound*>(msg.Get())->itemGuid == itemGuid) fired = true;
}

bool ItemFound::Evaluate() {
    const bool result = fired;
    fired = false;
    return result;
}

void ItemFound::OnActivate() {
    // The base OnActivate is not called. The forwarder is built here and then attached to
    // InventoryManager.
    MakeForwarder();
    AttachToManager("InventoryManager");
}

}  // namespace Conditions
