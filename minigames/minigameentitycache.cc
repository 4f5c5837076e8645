/*
 * Looks up entities by Name or by Guid through two caches, with one template serving both keys. A
 * cached entity is returned while it is active; otherwise the entity manager is asked again, and
 * the entry is replaced, dropped on a miss, or added when new.
 */
#include "minigames/minigameentitycache.h"

#include "db/attr/attributes.h"
#include "game/entitymanager.h"

namespace {

template <class Key>
Game::Entity* Find(SortedMap<Key, RefPtr<Game::Entity>>& cache, const Key& key, const Attr::AttrId& id) {
    const int32_t at = cache.FindIndex(key);
    // An inactive cached entity is not returned; it falls through to a fresh look-up.
    if (at != -1 && cache.ValueAtIndex(at)->IsActive()) return cache.ValueAtIndex(at).Get();
    RefPtr<Game::Entity> entity;
    if (EntityManager::HasInstance()) entity = EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(id, key));
    // A stale entry is never kept: it becomes the new entity or is erased, so the next call looks
    // up again.
    if (at != -1) {
        if (entity.IsValid()) {
            cache.ValueAtIndex(at) = entity;
        } else {
            cache.EraseAtIndex(at);
        }
    } else if (entity.IsValid()) {
        cache.Add(key, entity);
    }
    return entity.Get();
}

}  // namespace

Game::Entity* MiniGameEntityCache::ByName(const String& entityName) {
    return Find(byName, entityName, Attr::Name);
}

Game::Entity* MiniGameEntityCache::ByGuid(const Guid& entityGuid) {
    return Find(byGuid, entityGuid, Attr::Guid);
}

void MiniGameEntityCache::Clear() {
    byName.Clear();
    byGuid.Clear();
}
