// InventoryManagerBase: the items the player carries. A record is built from a scene entity
// that is picked up or given, or from the item's world-database row ("_Instance_Item") when
// it is given without being in the scene; every addition and removal is announced through
// the manager's own dispatcher (StartAddingItemToInventoryMsg, RemovingItemFromInventory,
// ItemFound), where the inventory views, the mini-games manager and the item-found
// condition attach their ports. The list survives level changes in the world table
// "_Inventory". Scripts reach it as the "InventoryManager" partner.
//
// Later subsystems: the inventory bar views (interface, subsystem 11/12) call
// PostItemFound, StoreItem, RemoveItem, HasItem and GetItems and attach to the dispatcher;
// the item, hidden-object item and hotspot properties call TakeItem and send HotSpotFeeded.
#pragma once

#include "foundation/core/singleton.h"
#include "foundation/math/float2.h"
#include "foundation/util/array.h"
#include "foundation/util/guid.h"
#include "foundation/util/string.h"
#include "game/entity.h"
#include "game/manager.h"
#include "managers/inventoryitemrecord.h"
#include "script/partners/inventorypartner.h"

namespace Q2DGameFeature {
class HotSpotFeeded;
}

class InventoryManagerBase : public Game::Manager, public Script::InventoryPartner {
    VANTRIS_DECLARE_CLASS(InventoryManagerBase)
    VANTRIS_DECLARE_SINGLETON(InventoryManagerBase)
public:
    /// World table of the items that exist outside the scene (read only).
    static constexpr const char* ItemTable = "_Instance_Item";
    /// World table of the carried items, written anew at every save.
    static constexpr const char* InventoryTable = "_Inventory";

    InventoryManagerBase();
    ~InventoryManagerBase() override;

    /// GiveItem, PartsCollected, HotSpotFeeded and ReturnItem are acted on; then every
    /// message goes on to the attached ports.
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// Accepts PartsCollected, then the base activation.
    void OnActivate() override;
    /// The base deactivation, then both lists are emptied.
    void OnDeactivate() override;
    /// Reads the saved list back and announces every restored item (with ItemFound).
    void OnLoad() override;
    /// BeforeSave, then SaveInventory.
    void OnSave() override;
    /// The same writing as the base OnSave; the held items stay held.
    void OnSaveKeepingLevel() override;
    /// Empties the item list.
    void OnResetGame() override;

    /// The item's "_Instance_Item" row becomes a record that is appended and announced as
    /// given; a Guid without a row, or of an item that is held, adds nothing.
    virtual void AddItemByGuid(const Guid& itemGuid, bool setToMouse);
    /// A record of the entity (unless its item is held) is appended and announced; the
    /// entity is deleted at the entity manager's next delayed-job run in every case.
    virtual void AddItemFromEntity(const RefPtr<Game::Entity>& entity, bool setToMouse, bool given);
    /// The pick-up by click: AddItemFromEntity, neither to the mouse nor given.
    void TakeItem(const RefPtr<Game::Entity>& entity) override;
    /// Appends a record holding only the Guid, unannounced.
    virtual void StoreItem(const Guid& itemGuid);
    /// Passes ItemFound with the Guid through the manager's dispatcher.
    virtual void PostItemFound(const Guid& itemGuid);
    /// Removes the item, shows and enables its scene entity (which must exist: a missing
    /// one is fatal) and, unless keepReturned, forgets one return request for it.
    virtual void ReturnItemToScene(const Guid& itemGuid, bool keepReturned);
    /// Announces the removal while the record is still held, then erases the first record
    /// with the Guid. An item that is not held: nothing.
    void RemoveItem(const Guid& itemGuid) override;
    bool HasItem(const Guid& itemGuid) const override;
    /// Width and height of the bounding box of "qmdl:" + name + ".qmdl"; 1 x 1 when the
    /// model cannot be loaded.
    virtual float2 GetModelSize(const String& modelName) const;
    /// A copy of the held records, oldest first.
    virtual Array<InventoryItemRecord> GetItems() const;
    virtual void ExtensionHook();
    virtual void OnHotSpotFeeded(const Q2DGameFeature::HotSpotFeeded& msg);
    /// The item's "_Instance_Item" row as a record; a constructed record (nil Guid) when
    /// there is none.
    virtual InventoryItemRecord LoadItemRecord(const Guid& itemGuid) const;
    /// Appends a record of the entity unless its item is held already.
    virtual void BuildItemFromEntity(const RefPtr<Game::Entity>& entity);
    /// Passes StartAddingItemToInventoryMsg with the record at the index through the
    /// manager's dispatcher.
    virtual void AnnounceItem(int32_t index, bool setToMouse, bool given);
    /// Writes "_Inventory": Guid, display name and picture of every "Item" record.
    virtual void SaveInventory();
    /// Appends the records of "_Inventory" that are not held, flagged restored.
    virtual void LoadInventory();
    /// The Guids of the ";"-separated list; the item list does not change.
    virtual void OnPartsCollected(const String& guids);
    /// Announces InventorySaving, so that items still flying to a bar are recorded before
    /// the list is written.
    virtual void BeforeSave();

    /// Guids named by ReturnItem, in order of arrival (duplicates kept).
    const Array<Guid>& GetReturnedItems() const { return returnedItems; }

protected:
    /// The text of a text id given in UUID form; empty without a texts manager.
    static String TextOf(const String& textId);
    /// The display text from NormalName, replaced by NameInMiniGame's when that is set.
    static void FillDisplayName(InventoryItemRecord& record, bool hasNormalName, const String& normalName,
                                bool hasNameInMiniGame, const String& nameInMiniGame);
    /// Deletes the item's scene entity rows of levels that are not loaded (the world loses
    /// them at the next save), so no level offers a given item again.
    void TakeOffOtherLevels(const Guid& itemGuid);
    /// Index of the first record with the Guid, or -1.
    int32_t FindItem(const Guid& itemGuid) const;
    /// Passes a message the manager made through its own HandleMessage.
    void Announce(const RefPtr<Messaging::Message>& msg);
    /// Appends the rows of "_Inventory" whose items are not held, flagged restored; the
    /// class reads the name columns its own save wrote (`withNormalName`: "Name" is the
    /// item's name and "NormalName" its display text, else "Name" is the display text).
    void LoadInventoryRows(bool withNormalName);

    Array<InventoryItemRecord> items;
    Array<Guid> returnedItems;
};

VANTRIS_REGISTER_CLASS(InventoryManagerBase);
