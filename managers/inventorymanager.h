// InventoryManager: the inventory the blueprints create ("InventoryManager" in the 2D game
// feature unit's list). Every user reads its singleton entry, InventoryManager::Instance(),
// or finds it as the "InventoryManager" partner; the list lives in its bases.
#pragma once

#include "managers/partsinventorymanager.h"

class InventoryManager : public PartsInventoryManager {
    VANTRIS_DECLARE_CLASS(InventoryManager)
    VANTRIS_DECLARE_SINGLETON(InventoryManager)
public:
    InventoryManager();
    ~InventoryManager() override;
};

VANTRIS_REGISTER_CLASS(InventoryManager);
