// Script::InventoryPartner: what the scripts and the item properties ask of the inventory manager
// ("InventoryManager") besides its messages.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/util/guid.h"

namespace Game {
class Entity;
}

namespace Script {

class InventoryPartner {
public:
    virtual ~InventoryPartner() = default;
    /// Whether the inventory holds an item record with that Guid.
    virtual bool HasItem(const Guid& itemGuid) const = 0;
    /// Removes the item when the inventory holds it.
    virtual void RemoveItem(const Guid& itemGuid) = 0;
    /// The pick-up by click: records the scene entity's item and removes the entity.
    virtual void TakeItem(const RefPtr<Game::Entity>& entity) = 0;
};

}  // namespace Script
