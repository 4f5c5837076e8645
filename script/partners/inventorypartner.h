// Script::InventoryPartner: what the scripts ask of the inventory manager
// ("InventoryManager") besides its messages.
#pragma once

#include "foundation/util/guid.h"

namespace Script {

class InventoryPartner {
public:
    virtual ~InventoryPartner() = default;
    /// Whether the inventory holds an item record with that Guid.
    virtual bool HasItem(const Guid& itemGuid) const = 0;
    /// Removes the item when the inventory holds it.
    virtual void RemoveItem(const Guid& itemGuid) = 0;
};

}  // namespace Script
