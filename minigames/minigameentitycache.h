// MiniGameEntityCache: the scene entities a mini-game reaches by Name or Guid again and
// again (on every click or frame), kept after the first look-up, since the entity manager's
// look-ups walk the level's rows. An entity that has left the scene since (removed, or its
// level unloaded) is looked up afresh; a miss is never kept, so a later entity is found.
#pragma once

#include "foundation/util/guid.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"
#include "game/entity.h"

class MiniGameEntityCache {
public:
    /// The level's entity of that Name, or null.
    Game::Entity* ByName(const String& entityName);
    /// The level's entity of that Guid, or null.
    Game::Entity* ByGuid(const Guid& entityGuid);
    /// Forgets every entity (at a level load, or when the game lets the scene go).
    void Clear();

private:
    SortedMap<String, RefPtr<Game::Entity>> byName;
    SortedMap<Guid, RefPtr<Game::Entity>> byGuid;
};
