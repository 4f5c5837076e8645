/*
 * Extends the base inventory for items built from parts. Storing an item may mark other held items
 * as consumed parts, which SaveInventory leaves out of the table it rewrites. A normal save
 * empties the item list, while a save that keeps the level restores the consumed list afterwards.
 * Loading is left to the base row reader.
 */
#include "managers/partsinventorymanager.h"

#include "db/attr/attributes.h"
#include "db/column.h"
#include "db/database.h"
#include "db/dbserver.h"
#include "db/reader.h"
#include "db/valuetable.h"
#include "db/writer.h"
#include "foundation/core/debug.h"

VANTRIS_IMPLEMENT_CLASS(PartsInventoryManager, "WIMA", InventoryManagerBase)
VANTRIS_IMPLEMENT_SINGLETON(PartsInventoryManager)

namespace {

// CheckComposite cuts the newest item's name at this mark to get its base name.
const char* const CompleteMark = "_complete";

// Null without a server or game database; SaveInventory then writes nothing but still forgets the
// consumed parts.
Db::Database* PartsWorldDatabase() {
    Db::DbServer* dbServer = Db::DbServer::Instance();
    if (!dbServer || !dbServer->HasGameDatabase()) return nullptr;
    return dbServer->GetGameDatabase().Get();
}

}  // namespace

PartsInventoryManager::PartsInventoryManager() { VANTRIS_CONSTRUCT_SINGLETON }

PartsInventoryManager::~PartsInventoryManager() { VANTRIS_DESTRUCT_SINGLETON }

void PartsInventoryManager::OnSave() {
    InventoryManagerBase::OnSave();
    // Emptied after the base save, so the next level rebuilds the list from the saved table.
    items.Clear();
}

// Only the save of a level that is left empties the list. A save that keeps the level
// once emptied it too, and the next level change then wrote the empty list: the items were
// lost for good.
void PartsInventoryManager::OnSaveKeepingLevel() {
    const Array<String> consumed = consumedParts;
    InventoryManagerBase::OnSaveKeepingLevel();
    // Restored after the base call, whatever it did to the list, so the next save skips the same
    // parts again.
    consumedParts = consumed;
}

void PartsInventoryManager::StoreItem(const Guid& itemGuid) {
    // A held item is neither loaded again nor checked. A record without a valid guid is not
    // appended, but the check still runs on the newest held item.
    if (HasItem(itemGuid)) return;
    const InventoryItemRecord record = LoadItemRecord(itemGuid);
    if (record.guid.IsValid()) items.Append(record);
    CheckComposite();
}

void PartsInventoryManager::CheckComposite() {
    if (items.IsEmpty()) return;
    // Example: the newest name "lamp_complete" gives the base "lamp", and held items "lamp_base"
    // and "lamp_bulb" are noted as consumed. A newest name without the mark uses the whole name.
    String baseName = items[items.Size() - 1].name;
    const int32_t mark = baseName.FindStringIndex(CompleteMark);
    if (mark != -1) baseName.TerminateAtIndex(mark);
    for (int32_t i = 0; i < items.Size() - 1; i++) {
        if (items[i].name.FindStringIndex(baseName) != -1) consumedParts.Append(items[i].name);
    }
}

void PartsInventoryManager::SaveInventory() {
    Db::Database* database = PartsWorldDatabase();
    if (database) {
        RefPtr<Db::Writer> writer = Db::Writer::Create();
        writer->SetDatabase(database);
        writer->SetTableName(InventoryTable);
        // The table is rewritten in full on each save, so any item left out disappears from it.
        writer->SetReplaceTable(true);
        writer->AddColumn(Db::Column(Attr::Guid, Db::Column::Primary));
        writer->AddColumn(Db::Column(Attr::Name));
        writer->AddColumn(Db::Column(Attr::NormalName));
        writer->AddColumn(Db::Column(Attr::Q2DItemPictoGraphics));
        if (writer->Open()) {
            const RefPtr<Db::ValueTable>& table = writer->GetValueTable();
            for (int32_t i = 0; i < items.Size(); i++) {
                const InventoryItemRecord& record = items[i];
                if (record.kind != "Item") continue;
                if (consumedParts.FindIndex(record.name) != -1) continue;
                writer->BeginRow();
                const int32_t row = writer->GetCurrentRow();
                table->SetGuid(Attr::Guid, row, record.guid);
                table->SetString(Attr::Name, row, record.name);
                table->SetString(Attr::NormalName, row, record.displayName);
                table->SetString(Attr::Q2DItemPictoGraphics, row, record.pictoGraphics);
                writer->EndRow();
            }
            // A failed close only warns; the consumed list is still cleared below.
            if (!writer->Close()) Warning("InventoryManager: the inventory could not be saved!\n");
        }
    }
    consumedParts.Clear();
}

void PartsInventoryManager::LoadInventory() { LoadInventoryRows(true); }
