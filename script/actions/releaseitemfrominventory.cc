/*
 * Removes the item named by the "guid" argument through the inventory manager partner, and
 * finishes in one call.
 */
#include "script/actions/releaseitemfrominventory.h"

#include "script/partners.h"
#include "script/partners/inventorypartner.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::ReleaseItemFromInventory, "ARIF", Actions::ActionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Actions::ReleaseItemFromInventory)

namespace Actions {

ReleaseItemFromInventory::ReleaseItemFromInventory() {}

ReleaseItemFromInventory::~ReleaseItemFromInventory() = default;

// The base ParseArgs is not called, so this action never binds an entity from its line.
void ReleaseItemFromInventory::ParseArgs(const CmdLine& args) { Script::ScriptArgs::Read(args, "guid", itemGuid); }

bool ReleaseItemFromInventory::Execute() {
    // If no inventory manager is registered, the removal is skipped without any warning.
    if (Script::InventoryPartner* inventory = Script::Partners::FindAs<Script::InventoryPartner>("InventoryManager")) {
        inventory->RemoveItem(itemGuid);
    }
    return false;
}

}  // namespace Actions
