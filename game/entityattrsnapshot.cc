/*
 * Take copies the row of each entity bound to a valid, in-range row into a copy table kept per
 * source table, so entities sharing a table share one copy table. Restore writes each kept row
 * back only where the entity still holds that table and row, then clears all state.
 */
#include "game/entityattrsnapshot.h"

namespace Game {

// Finds the source by pointer identity in a linear scan; sources and copies stay index-aligned, so
// three entities over two tables give two copy tables.
int32_t EntityAttrsSnapshot::CopyTableFor(const RefPtr<Db::ValueTable>& table) {
    for (int32_t i = 0; i < sources.Size(); i++) {
        if (sources[i].Get() == table.Get()) return i;
    }
    sources.Append(table);
    copies.Append(Db::ValueTable::Create());
    return copies.Size() - 1;
}

void EntityAttrsSnapshot::Take(const Array<RefPtr<Entity>>& entities) {
    for (int32_t i = 0; i < entities.Size(); i++) {
        const RefPtr<Entity>& entity = entities[i];
        if (!entity.IsValid() || !entity->GetValueTable().IsValid() || entity->GetRow() < 0) continue;
        const RefPtr<Db::ValueTable>& table = entity->GetValueTable();
        if (entity->GetRow() >= table->GetNumRows()) continue;
        KeptRow entry;
        entry.entity = entity;
        entry.table = table;
        entry.row = entity->GetRow();
        entry.copyTable = CopyTableFor(table);
        entry.copy = copies[entry.copyTable]->CopyExtRow(table.Get(), entry.row, true);
        kept.Append(entry);
    }
}

void EntityAttrsSnapshot::Restore() {
    for (int32_t i = 0; i < kept.Size(); i++) {
        const KeptRow& entry = kept[i];
        // Skips entities rebound since Take, whose row now stands for another table or row.
        if (entry.entity->GetValueTable().Get() != entry.table.Get() || entry.entity->GetRow() != entry.row) continue;
        if (entry.row >= entry.table->GetNumRows() || entry.table->IsRowDeleted(entry.row)) continue;
        entry.table->CopyExtRow(copies[entry.copyTable].Get(), entry.copy, false, entry.row);
    }
    kept.Clear();
    sources.Clear();
    copies.Clear();
}

}  // namespace Game
