/*
 * Sends a ReturnItem message for one item to the inventory manager and finishes at once.
 */
#include "script/actions/returnitem.h"

#include "game/messages/q2dgamefeature/returnitem.h"
#include "script/partners.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::ReturnItem, "RETU", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::ReturnItem)

namespace Actions {

ReturnItem::ReturnItem() {}

ReturnItem::~ReturnItem() = default;

// The item Guid comes from the "entity" argument, read straight into itemGuid instead of being
// bound as the action's entity.
void ReturnItem::ParseArgs(const CmdLine& args) { Script::ScriptArgs::Read(args, "entity", itemGuid); }

bool ReturnItem::Execute() {
    RefPtr<Q2DGameFeature::ReturnItem> msg = Q2DGameFeature::ReturnItem::Create();
    msg->itemGuid = itemGuid;
    Script::Partners::Send("InventoryManager", msg.Get());
    return false;
}

}  // namespace Actions
