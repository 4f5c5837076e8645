/*
 * Checks whether the inventory partner holds one item. ParseArgs reads the base entity arguments
 * and then the item guid, and RegisterMessages adds the inventory message to the forwarder.
 * Evaluate asks the partner again on every call instead of latching a flag, so its result follows
 * the inventory's current contents.
 */
#include "script/conditions/conditionitemininventory.h"

#include "game/messages/q2dgamefeature/conditionitemininventory.h"
#include "script/partners.h"
#include "script/partners/inventorypartner.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::ConditionItemInInventory, "CIII", Conditions::ConditionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Conditions::ConditionItemInInventory)

namespace Conditions {

ConditionItemInInventory::ConditionItemInInventory() {}

ConditionItemInInventory::~ConditionItemInInventory() = default;

void ConditionItemInInventory::ParseArgs(const CmdLine& args) {
    // The base parse runs first, so this condition also takes the entity arguments that
    // ConditionEntFromArg reads.
    ConditionEntFromArg::ParseArgs(args);
    Script::ScriptArgs::Read(args, "itemguid", itemGuid);
}

void ConditionItemInInventory::RegisterMessages() {
    ConditionEntFromArg::RegisterMessages();
    forwarder->RegisterMessage(Q2DGameFeature::ConditionItemInInventory::Id);
}

bool ConditionItemInInventory::Evaluate() {
    auto* inventory = Script::Partners::FindAs<Script::InventoryPartner>("InventoryManager");
    // If FindAs finds no InventoryManager partner, the condition is false and HasItem is not
    // called.
    return inventory && inventory->HasItem(itemGuid);
}

}  // namespace Conditions
