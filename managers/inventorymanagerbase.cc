/*
 * Keeps the carried items as an ordered array of records and announces each change through its own
 * HandleMessage. HandleMessage also acts on GiveItem, HotSpotFeeded, PartsCollected and ReturnItem
 * before it hands every message to the base manager. Records come from a scene entity
 * (BuildItemFromEntity), from the item's world row (LoadItemRecord), or from the saved inventory
 * table on load (LoadInventoryRows). SaveInventory rewrites that table at each save, after
 * BeforeSave has let the listeners flush items that are still pending. Listeners can change the
 * list while they hear an announcement, so indexes are looked up again afterwards.
 */
#include "managers/inventorymanagerbase.h"

#include "db/attr/attributes.h"
#include "db/column.h"
#include "db/database.h"
#include "db/dbserver.h"
#include "db/reader.h"
#include "db/valuetable.h"
#include "db/writer.h"
#include "foundation/core/debug.h"
#include "game/categorymanager.h"
#include "game/entitymanager.h"
#include "game/messages/q2dgamefeature/giveitem.h"
#include "game/messages/q2dgamefeature/hotspotfeeded.h"
#include "game/messages/q2dgamefeature/inventorysaving.h"
#include "game/messages/q2dgamefeature/itemfound.h"
#include "game/messages/q2dgamefeature/partscollected.h"
#include "game/messages/q2dgamefeature/removingitemfrominventory.h"
#include "game/messages/q2dgamefeature/returnitem.h"
#include "game/messages/q2dgamefeature/startaddingitemtoinventorymsg.h"
#include "managers/textsmanager.h"
#include "scene2d/q2dmodel.h"
#include "scene2d/q2dmodelloader.h"
#include "script/actions/setenable.h"
#include "script/actions/setvisible.h"

VANTRIS_IMPLEMENT_CLASS(InventoryManagerBase, "IRMA", Game::Manager)
VANTRIS_IMPLEMENT_SINGLETON(InventoryManagerBase)

namespace {

/// The world database of the running game, or null while no world is open.
Db::Database* WorldDatabase() {
    // Both tests are needed: the server can exist before any game database is open.
    Db::DbServer* dbServer = Db::DbServer::Instance();
    if (!dbServer || !dbServer->HasGameDatabase()) return nullptr;
    return dbServer->GetGameDatabase().Get();
}

// Drops z and w: (3, 4, 0, 1) becomes (3, 4).
float2 XY(const float4& value) { return float2(value.x(), value.y()); }

}  // namespace

InventoryManagerBase::InventoryManagerBase() { VANTRIS_CONSTRUCT_SINGLETON }

InventoryManagerBase::~InventoryManagerBase() { VANTRIS_DESTRUCT_SINGLETON }

// --- messages and life cycle ------------------------------------------------------------------

void InventoryManagerBase::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (msg->CheckId(Q2DGameFeature::GiveItem::Id)) {
        const auto* give = static_cast<const Q2DGameFeature::GiveItem*>(msg.Get());
        RefPtr<Game::Entity> entity;
        // Without an entity manager, entity stays null and the Guid path below is taken.
        if (EntityManager::HasInstance()) {
            entity = EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, give->itemGuid));
        }
        // Giving an item that is held changes nothing (no second record, no announcement).
        if (HasItem(give->itemGuid)) {
        } else if (entity) {
            // true marks the item as given, which AnnounceItem passes on as isNew.
            AddItemFromEntity(entity, give->toCursor, true);
        } else {
            // Nothing is appended when the world has no row for the Guid; the HasItem test below
            // then skips the level cleanup.
            AddItemByGuid(give->itemGuid, give->toCursor);
            // The item's entity may lie on a level that is not loaded: it leaves that level
            // as if picked up there.
            if (HasItem(give->itemGuid)) TakeOffOtherLevels(give->itemGuid);
        }
    } else if (msg->CheckId(Q2DGameFeature::PartsCollected::Id)) {
        const String guids = static_cast<const Q2DGameFeature::PartsCollected*>(msg.Get())->guids;
        OnPartsCollected(guids);
    } else if (msg->CheckId(Q2DGameFeature::HotSpotFeeded::Id)) {
        OnHotSpotFeeded(*static_cast<const Q2DGameFeature::HotSpotFeeded*>(msg.Get()));
    } else if (msg->CheckId(Q2DGameFeature::ReturnItem::Id)) {
        // Only remembered here; ReturnItemToScene with keepReturned false drops one entry again.
        returnedItems.Append(static_cast<const Q2DGameFeature::ReturnItem*>(msg.Get())->itemGuid);
    }
    // Runs for every message, including the ones this manager sends to itself through Announce, so
    // the attached ports see each announcement after the branches above.
    Game::Manager::HandleMessage(msg);
}

void InventoryManagerBase::OnActivate() {
    // PartsCollected is the only id registered here, and it is registered before the base
    // activation runs.
    RegisterMessage(Q2DGameFeature::PartsCollected::Id);
    Game::Manager::OnActivate();
}

void InventoryManagerBase::OnDeactivate() {
    Game::Manager::OnDeactivate();
    // The base deactivation runs first, while both lists still hold their entries.
    items.Clear();
    returnedItems.Clear();
}

void InventoryManagerBase::OnLoad() {
    LoadInventory();
    for (int32_t i = 0; i < items.Size(); i++) {
        // Only records read from the saved table carry restored, so items added by pickups before
        // the load are not announced again.
        if (!items[i].restored) continue;
        // A port may change the list while it hears the announcement: take the Guid first.
        const Guid itemGuid = items[i].guid;
        // Neither to the mouse nor given; the announcement's found field is true because the
        // record is restored.
        AnnounceItem(i, false, false);
        PostItemFound(itemGuid);
    }
}

void InventoryManagerBase::OnSave() {
    BeforeSave();
    SaveInventory();
}

void InventoryManagerBase::OnSaveKeepingLevel() {
    BeforeSave();
    SaveInventory();
}

// Unlike OnDeactivate, this keeps returnedItems.
void InventoryManagerBase::OnResetGame() { items.Clear(); }

// --- adding -----------------------------------------------------------------------------------

void InventoryManagerBase::AddItemByGuid(const Guid& itemGuid, bool setToMouse) {
    // A held item is not added again, on purpose, although giving used to append every
    // time: two records of one item were shown and saved twice.
    if (HasItem(itemGuid)) return;
    const InventoryItemRecord record = LoadItemRecord(itemGuid);
    // An invalid Guid is the only sign of a missing world, table or row; then nothing is appended
    // or announced.
    if (!record.guid.IsValid()) return;
    items.Append(record);
    // The new record is the last one, so its index is Size() - 1; given is true because this path
    // serves GiveItem.
    AnnounceItem(items.Size() - 1, setToMouse, true);
}

void InventoryManagerBase::AddItemFromEntity(const RefPtr<Game::Entity>& entity, bool setToMouse, bool given) {
    // BuildItemFromEntity adds nothing for a held item, so a change in size is the only sign that
    // there is a record to announce.
    const int32_t before = items.Size();
    BuildItemFromEntity(entity);
    if (items.Size() > before) AnnounceItem(items.Size() - 1, setToMouse, given);
    if (EntityManager::HasInstance()) EntityManager::Instance()->DeleteEntityDelayed(entity);
}

void InventoryManagerBase::TakeItem(const RefPtr<Game::Entity>& entity) { AddItemFromEntity(entity, false, false); }

void InventoryManagerBase::TakeOffOtherLevels(const Guid& itemGuid) {
    // Without a category manager nothing is searched, and the item stays in the rows of other
    // levels.
    if (!CategoryManager::HasInstance()) return;
    CategoryManager* categories = CategoryManager::Instance();
    // The world's rows are searched too; the rows found are deleted from the world at the
    // next save, as a picked-up entity's row is, so the level loads without the item.
    const Array<CategoryManager::InstanceRow> rows =
        categories->FindInstancesByAttr(Attr::Attribute(Attr::Guid, itemGuid), false, false);
    for (int32_t i = 0; i < rows.Size(); i++) {
        const CategoryManager::InstanceRow& row = rows[i];
        const RefPtr<Db::ValueTable>& values = row.GetValueTable();
        // Only scene entities: a row of no level stays, for the item's data.
        if (!values->HasColumn(Attr::Level_) || !categories->LevelExists(values->GetString(Attr::Level_, row.GetRow()))) {
            continue;
        }
        // Rows with a live entity and rows already marked deleted are skipped, so only placements
        // on unloaded levels that are still present get deleted.
        if (categories->GetEntity(row).IsValid() || values->IsRowDeleted(row.GetRow())) continue;
        categories->DeleteInstance(row);
    }
}

void InventoryManagerBase::StoreItem(const Guid& itemGuid) {
    // Every other field keeps its default, so kind is "Item" and SaveInventory writes the record
    // with an empty name and picture.
    InventoryItemRecord record;
    record.guid = itemGuid;
    items.Append(record);
}

void InventoryManagerBase::PostItemFound(const Guid& itemGuid) {
    RefPtr<Q2DGameFeature::ItemFound> msg = Q2DGameFeature::ItemFound::Create();
    msg->itemGuid = itemGuid;
    // Goes through HandleMessage, so ItemFound reaches the attached ports like any other
    // announcement.
    Announce(msg.Get());
}

// --- removing ---------------------------------------------------------------------------------

void InventoryManagerBase::ReturnItemToScene(const Guid& itemGuid, bool keepReturned) {
    // RemoveItem does nothing for an item that is not held, but the entity below is shown and
    // enabled all the same.
    RemoveItem(itemGuid);
    RefPtr<Game::Entity> entity = EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, itemGuid), true);
    RefPtr<Actions::SetVisible> show = Actions::SetVisible::Create();
    entity->GetDispatcher()->HandleMessage(show.Get());
    RefPtr<Actions::SetEnable> enable = Actions::SetEnable::Create();
    enable->state = true;
    entity->GetDispatcher()->HandleMessage(enable.Get());
    if (!keepReturned) {
        const int32_t index = returnedItems.FindIndex(itemGuid);
        // Only the first matching entry goes; the list keeps duplicates, so a second ReturnItem
        // for the Guid stays.
        if (index != -1) returnedItems.EraseIndex(index);
    }
}

void InventoryManagerBase::RemoveItem(const Guid& itemGuid) {
    if (!HasItem(itemGuid)) return;
    RefPtr<Q2DGameFeature::RemovingItemFromInventory> msg = Q2DGameFeature::RemovingItemFromInventory::Create();
    msg->itemGuid = itemGuid;
    // Read while the record is still held, so the listeners get the text of the item that is
    // leaving.
    msg->displayName = items[FindItem(itemGuid)].displayName;
    Announce(msg.Get());
    // Found again: a port may have changed the list while it heard the message.
    const int32_t index = FindItem(itemGuid);
    // Stays -1 when a listener has already removed the item; then nothing is erased.
    if (index != -1) items.EraseIndex(index);
}

// A fed hotspot uses up the item: it is removed without going back to the scene.
void InventoryManagerBase::OnHotSpotFeeded(const Q2DGameFeature::HotSpotFeeded& msg) { RemoveItem(msg.itemGuid); }

// --- queries ----------------------------------------------------------------------------------

bool InventoryManagerBase::HasItem(const Guid& itemGuid) const { return FindItem(itemGuid) != -1; }

int32_t InventoryManagerBase::FindItem(const Guid& itemGuid) const {
    for (int32_t i = 0; i < items.Size(); i++) {
        // A linear scan where the first match wins; StoreItem appends without a HasItem test, so a
        // later record with the same Guid is never found here.
        if (items[i].guid == itemGuid) return i;
    }
    return -1;
}

// Returned by value, so a caller can walk the copy while announcements change items.
Array<InventoryItemRecord> InventoryManagerBase::GetItems() const { return items; }

float2 InventoryManagerBase::GetModelSize(const String& modelName) const {
    // A model that cannot be loaded keeps the default box of 1 x 1; an empty name names no
    // file, so it gives that box without a failed load.
    if (modelName.IsEmpty()) return float2(1.0f, 1.0f);
    RefPtr<Q2D::Q2DModel> model = Q2D::Q2DModel::Create();
    model->SetResourceId("qmdl:" + modelName + ".qmdl");
    model->SetLoader(Q2D::Q2DModelLoader::Create());
    // The load is synchronous, so the bounding box is ready when the loader is detached below.
    model->SetAsyncEnabled(false);
    model->Load();
    model->SetLoader(nullptr);
    const Q2D::Q2DModel::BoundingBox& box = model->GetBoundingBox();
    // pmin (-2, -1) and pmax (3, 4) give a size of 5 x 5.
    const float2 size(box.pmax.x() - box.pmin.x(), box.pmax.y() - box.pmin.y());
    // The model is unloaded at once; only the two floats are kept.
    model->Unload();
    return size;
}

void InventoryManagerBase::ExtensionHook() {}

// --- records ----------------------------------------------------------------------------------

String InventoryManagerBase::TextOf(const String& textId) {
    // Without a texts manager, the display name ends up empty.
    if (!TextsManager::HasInstance()) return String();
    return TextsManager::Instance()->GetText(Guid::FromString(textId));
}

void InventoryManagerBase::FillDisplayName(InventoryItemRecord& record, bool hasNormalName, const String& normalName,
                                           bool hasNameInMiniGame, const String& nameInMiniGame) {
    if (hasNormalName && !normalName.IsEmpty()) record.displayName = TextOf(normalName);
    // Applied after NormalName, so when both ids are set and non-empty this text stays. An empty
    // id leaves the earlier text as it was.
    if (hasNameInMiniGame && !nameInMiniGame.IsEmpty()) record.displayName = TextOf(nameInMiniGame);
}

InventoryItemRecord InventoryManagerBase::LoadItemRecord(const Guid& itemGuid) const {
    InventoryItemRecord record;
    Db::Database* database = WorldDatabase();
    // Without a world or item table, the default record with a nil Guid is returned.
    if (!database || !database->HasTable(ItemTable)) return record;
    RefPtr<Db::Reader> reader = Db::Reader::Create();
    reader->SetDatabase(database);
    reader->SetTableName(ItemTable);
    // When several rows match the Guid, only row 0 is used.
    reader->AddFilterAttr(Attr::Attribute(Attr::Guid, itemGuid));
    if (reader->Open() && reader->GetNumRows() > 0) {
        reader->SetCurrentRow(0);
        record.guid = itemGuid;
        record.name = reader->GetString(Attr::Name);
        record.bigGraphics = reader->GetString(Attr::Q2DItemBigGraphics);
        record.glowGraphics = reader->GetString(Attr::Q2DItemGlowGraphics);
        record.pictoGraphics = reader->GetString(Attr::Q2DItemPictoGraphics);
        FillDisplayName(record, reader->HasAttr(Attr::NormalName), reader->GetString(Attr::NormalName),
                        reader->HasAttr(Attr::NameInMiniGame), reader->GetString(Attr::NameInMiniGame));
        matrix44 transform;
        reader->GetMatrix44(Attr::Transform, transform);
        // Only the translation of Transform is kept.
        record.position = transform.get_position();
        // graphics, clickMask and graphicsSize are not read from the row, so an item given this
        // way is announced without a scene model.
        record.pictoSize = GetModelSize(record.pictoGraphics);
        record.glowSize = GetModelSize(record.glowGraphics);
        record.bigSize = GetModelSize(record.bigGraphics);
        float4 value;
        // The same float4 is reused for both reads; only x and y of each are kept.
        reader->GetFloat4(Attr::NormalSize, value);
        record.normalSize = XY(value);
        reader->GetFloat4(Attr::GlowOffset, value);
        record.glowOffset = XY(value);
        record.kind = "Item";
    }
    // Closed whether or not a row was found.
    reader->Close();
    return record;
}

void InventoryManagerBase::BuildItemFromEntity(const RefPtr<Game::Entity>& entity) {
    const Guid itemGuid = entity->GetGuid(Attr::Guid);
    // Returning before the append leaves the size unchanged, so AddItemFromEntity does not
    // announce.
    if (HasItem(itemGuid)) return;
    InventoryItemRecord record;
    record.guid = itemGuid;
    record.name = entity->GetString(Attr::Name);
    record.graphics = entity->GetString(Attr::Q2DGraphics);
    record.bigGraphics = entity->GetString(Attr::Q2DItemBigGraphics);
    record.glowGraphics = entity->GetString(Attr::Q2DItemGlowGraphics);
    record.pictoGraphics = entity->GetString(Attr::Q2DItemPictoGraphics);
    record.clickMask = entity->GetString(Attr::Q2DInputClickMask);
    const bool hasNormalName = entity->HasAttr(Attr::NormalName);
    const bool hasNameInMiniGame = entity->HasAttr(Attr::NameInMiniGame);
    FillDisplayName(record, hasNormalName, hasNormalName ? entity->GetString(Attr::NormalName) : String(),
                    hasNameInMiniGame, hasNameInMiniGame ? entity->GetString(Attr::NameInMiniGame) : String());
    record.position = entity->GetMatrix44(Attr::Transform).get_position();
    // Each GetModelSize call loads and unloads a model synchronously, four per pickup here.
    record.graphicsSize = GetModelSize(record.graphics);
    record.pictoSize = GetModelSize(record.pictoGraphics);
    record.glowSize = GetModelSize(record.glowGraphics);
    record.bigSize = GetModelSize(record.bigGraphics);
    record.normalSize = XY(entity->GetFloat4(Attr::NormalSize));
    record.glowOffset = XY(entity->GetFloat4(Attr::GlowOffset));
    if (entity->HasAttr(Attr::HintMsg)) record.hintMsg = entity->GetString(Attr::HintMsg);
    // Any other category becomes "Item"; SaveInventory writes only "Item" records, so HOItem
    // records are not saved.
    record.kind = entity->GetCategory() == "HOItem" ? "HOItem" : "Item";
    items.Append(record);
}

void InventoryManagerBase::AnnounceItem(int32_t index, bool setToMouse, bool given) {
    // A copy, because a listener reached through Announce can change items while the message is
    // built and sent.
    const InventoryItemRecord record = items[index];
    RefPtr<Q2DGameFeature::StartAddingItemToInventoryMsg> msg = Q2DGameFeature::StartAddingItemToInventoryMsg::Create();
    msg->itemGuid = record.guid;
    msg->displayName = record.displayName;
    msg->name = record.name;
    msg->graphics = record.graphics;
    msg->pictoGraphics = record.pictoGraphics;
    msg->bigGraphics = record.bigGraphics;
    msg->glowGraphics = record.glowGraphics;
    msg->position = record.position;
    msg->graphicsSize = record.graphicsSize;
    msg->normalSize = record.normalSize;
    msg->pictoSize = record.pictoSize;
    msg->glowSize = record.glowSize;
    msg->bigSize = record.bigSize;
    msg->glowOffset = record.glowOffset;
    msg->toCursor = setToMouse;
    msg->isNew = given;
    msg->clickMask = record.clickMask;
    msg->kind = record.kind;
    msg->extraValue = record.extraValue;
    msg->found = record.restored;
    msg->hintText = record.hintMsg;
    Announce(msg.Get());
}

// Messages made here run through HandleMessage, so its id branches see them before the base
// manager passes them to the ports.
void InventoryManagerBase::Announce(const RefPtr<Messaging::Message>& msg) { HandleMessage(msg); }

// --- the saved list ---------------------------------------------------------------------------

void InventoryManagerBase::SaveInventory() {
    Db::Database* database = WorldDatabase();
    if (!database) return;
    RefPtr<Db::Writer> writer = Db::Writer::Create();
    writer->SetDatabase(database);
    writer->SetTableName(InventoryTable);
    // Replacing the table means items removed since the last save disappear from the saved list.
    writer->SetReplaceTable(true);
    writer->AddColumn(Db::Column(Attr::Guid, Db::Column::Primary));
    writer->AddColumn(Db::Column(Attr::Name));
    writer->AddColumn(Db::Column(Attr::Q2DItemPictoGraphics));
    // When the writer cannot open, nothing is written and no warning is given.
    if (!writer->Open()) return;
    const RefPtr<Db::ValueTable>& table = writer->GetValueTable();
    for (int32_t i = 0; i < items.Size(); i++) {
        const InventoryItemRecord& record = items[i];
        // HOItem records are skipped.
        if (record.kind != "Item") continue;
        writer->BeginRow();
        table->SetGuid(Attr::Guid, writer->GetCurrentRow(), record.guid);
        // The display name goes into the Name column. LoadInventory reads it back into
        // displayName, so after a save and load the record's name field is empty.
        table->SetString(Attr::Name, writer->GetCurrentRow(), record.displayName);
        table->SetString(Attr::Q2DItemPictoGraphics, writer->GetCurrentRow(), record.pictoGraphics);
        writer->EndRow();
    }
    if (!writer->Close()) Warning("InventoryManager: the inventory could not be saved!\n");
}

// false matches the columns SaveInventory writes, where Name holds the display text.
void InventoryManagerBase::LoadInventory() { LoadInventoryRows(false); }

void InventoryManagerBase::LoadInventoryRows(bool withNormalName) {
    Db::Database* database = WorldDatabase();
    if (!database || !database->HasTable(InventoryTable)) return;
    RefPtr<Db::Reader> reader = Db::Reader::Create();
    reader->SetDatabase(database);
    reader->SetTableName(InventoryTable);
    if (reader->Open()) {
        for (int32_t row = 0; row < reader->GetNumRows(); row++) {
            reader->SetCurrentRow(row);
            InventoryItemRecord record;
            record.guid = reader->GetGuid(Attr::Guid);
            record.pictoGraphics = reader->GetString(Attr::Q2DItemPictoGraphics);
            if (withNormalName) {
                record.name = reader->GetString(Attr::Name);
                record.displayName = reader->GetString(Attr::NormalName);
            } else {
                record.displayName = reader->GetString(Attr::Name);
            }
            // Held items are skipped, so a load after pickups does not duplicate them.
            if (HasItem(record.guid)) continue;
            // Only pictoSize is measured; the other sizes of a restored record stay 0 x 0.
            record.pictoSize = GetModelSize(record.pictoGraphics);
            // restored makes OnLoad announce the record and send ItemFound for it.
            record.restored = true;
            items.Append(record);
        }
    }
    reader->Close();
}

void InventoryManagerBase::OnPartsCollected(const String& guids) {
    // Only parsed: the collected parts change nothing in this list.
    Array<String> texts;
    guids.Tokenize(";", texts);
    for (int32_t i = 0; i < texts.Size(); i++) Guid::FromString(texts[i]);
}

void InventoryManagerBase::BeforeSave() {
    // The bars land what still flies to them first: an item they record on landing then
    // belongs to the list written now. Recorded after the write, it was missing from the
    // save and stayed in the emptied list as a record of its own into the next level.
    Announce(RefPtr<Messaging::Message>(Q2DGameFeature::InventorySaving::Create()));
}
