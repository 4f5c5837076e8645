// PartsInventoryManager: the inventory for items assembled from parts. An item whose Name
// holds "_complete" stands for the finished object; once it is stored, the held items whose
// names contain its base name are its parts and are left out of the saved inventory. The
// saved table keeps the item's Name and its display text apart, and the list is emptied
// after every save, so each level starts from the saved table.
#pragma once

#include "managers/inventorymanagerbase.h"

class PartsInventoryManager : public InventoryManagerBase {
    VANTRIS_DECLARE_CLASS(PartsInventoryManager)
    VANTRIS_DECLARE_SINGLETON(PartsInventoryManager)
public:
    PartsInventoryManager();
    ~PartsInventoryManager() override;

    /// The base save, then the item list is emptied (the next level reads it back).
    void OnSave() override;
    /// Writes the list like OnSave but keeps the items and the consumed parts: the level
    /// goes on with them, and the next save must leave the same parts out again.
    void OnSaveKeepingLevel() override;
    /// The item's "_Instance_Item" row is appended unless the item is held, then the parts
    /// the newest item absorbs are noted; nothing is announced.
    void StoreItem(const Guid& itemGuid) override;
    /// Writes "_Inventory" (Guid, Name, display text, picture of every "Item" record that
    /// is not a consumed part), then forgets the consumed parts.
    void SaveInventory() override;
    /// Appends the records of "_Inventory" that are not held, flagged restored; the display
    /// text is read as it was saved.
    void LoadInventory() override;

    /// Notes as consumed every other held item whose name contains the newest item's base
    /// name (its name before "_complete", or the whole name).
    void CheckComposite();

    /// Names of held items that a complete item absorbed, in the order found.
    const Array<String>& GetConsumedParts() const { return consumedParts; }

protected:
    Array<String> consumedParts;
};

VANTRIS_REGISTER_CLASS(PartsInventoryManager);
