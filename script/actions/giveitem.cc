/*
 * Gives the player the item named by "entity" by sending the inventory manager a GiveItem message.
 * The "settomouse" flag asks for the item on the cursor.
 */
#include "script/actions/giveitem.h"

#include "game/messages/q2dgamefeature/giveitem.h"
#include "script/partners.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::GiveItem, "AGVI", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::GiveItem)

namespace Actions {

GiveItem::GiveItem() : setToMouse(false) {}

GiveItem::~GiveItem() = default;

void GiveItem::ParseArgs(const CmdLine& args) {
    // The "entity" argument is read as a plain Guid and not looked up, so the item need not be
    // loaded in the level.
    Script::ScriptArgs::Read(args, "entity", itemGuid);
    Script::ScriptArgs::Read(args, "settomouse", setToMouse);
}

bool GiveItem::Execute() {
    // Execute and Finish share one body, so a trigger finished at once still hands over the item.
    Finish();
    return false;
}

void GiveItem::Finish() {
    RefPtr<Q2DGameFeature::GiveItem> msg = Q2DGameFeature::GiveItem::Create();
    msg->itemGuid = itemGuid;
    msg->toCursor = setToMouse;
    Script::Partners::Send("InventoryManager", msg.Get());
}

}  // namespace Actions
