// Script::EntityLookup: finds the entity of the running level whose Guid attribute has a
// value, as script lines name entities.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/util/guid.h"
#include "game/entity.h"

namespace Script {

class EntityLookup {
public:
    /// The first entity with that Guid, or null (fatal with the entity manager's text when
    /// failOnError is set). Null without an entity manager.
    static RefPtr<Game::Entity> ByGuid(const Guid& guid, bool failOnError = false);
    /// The entity's Guid attribute, nil when it has none.
    static Guid GuidOf(const Game::Entity* entity);
};

}  // namespace Script
