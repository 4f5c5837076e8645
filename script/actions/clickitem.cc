/*
 * Simulates a scene click on its entity by sending the entity a Clicked message that carries the
 * entity's own Guid.
 */
#include "script/actions/clickitem.h"

#include "game/messages/q2dinputfeature/clicked.h"
#include "script/entitylookup.h"

VANTRIS_IMPLEMENT_CLASS(Actions::ClickItem, "CLIC", Actions::ActionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Actions::ClickItem)

namespace Actions {

ClickItem::ClickItem() {}

ClickItem::~ClickItem() = default;

bool ClickItem::Execute() {
    // A missing or inactive entity gets no click, and the step still ends.
    if (!entity || !entity->IsActive()) return false;
    RefPtr<Q2DInputFeature::Clicked> msg = Q2DInputFeature::Clicked::Create();
    msg->guid = Script::EntityLookup::GuidOf(entity.Get());
    msg->inInterface = false;
    entity->GetDispatcher()->HandleMessage(msg.Get());
    return false;
}

}  // namespace Actions
