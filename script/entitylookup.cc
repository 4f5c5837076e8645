/*
 * Maps Guids to entities through the entity manager singleton, and back through the Guid
 * attribute, answering null or the nil Guid when either side is absent.
 */
#include "script/entitylookup.h"

#include "db/attr/attributes.h"
#include "game/entitymanager.h"

namespace Script {

RefPtr<Game::Entity> EntityLookup::ByGuid(const Guid& guid, bool failOnError) {
    if (!EntityManager::HasInstance()) return nullptr;
    return EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, guid), failOnError);
}

Guid EntityLookup::GuidOf(const Game::Entity* entity) {
    if (!entity || !entity->HasAttr(Attr::Guid)) return Guid();
    return entity->GetGuid(Attr::Guid);
}

}  // namespace Script
