/*
 * Deletes the entity named by "entity" through the entity manager.
 */
#include "script/actions/deleteentity.h"

#include "game/entitymanager.h"
#include "script/entitylookup.h"

VANTRIS_IMPLEMENT_CLASS(Actions::DeleteEntity, "ADEN", Actions::ActionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Actions::DeleteEntity)

namespace Actions {

DeleteEntity::DeleteEntity() {}

DeleteEntity::~DeleteEntity() = default;

bool DeleteEntity::Execute() {
    if (!hasEntityArg) return false;
    // The entity is looked up by Guid again rather than taken from the parse-time binding, so it
    // comes from the level loaded now. A missing or inactive entity is left alone.
    RefPtr<Game::Entity> target = Script::EntityLookup::ByGuid(entityGuid);
    if (target && target->IsActive()) EntityManager::Instance()->DeleteEntity(target);
    return false;
}

}  // namespace Actions
