/*
 * Holds only the class and singleton setup; every inventory behaviour comes from
 * PartsInventoryManager.
 */
#include "managers/inventorymanager.h"

VANTRIS_IMPLEMENT_CLASS(InventoryManager, "INMA", PartsInventoryManager)
VANTRIS_IMPLEMENT_SINGLETON(InventoryManager)

InventoryManager::InventoryManager() { VANTRIS_CONSTRUCT_SINGLETON }

InventoryManager::~InventoryManager() { VANTRIS_DESTRUCT_SINGLETON }
