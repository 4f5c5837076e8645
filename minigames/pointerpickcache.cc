#include "minigames/pointerpickcache.h"

#include <cstring>

#include "db/attr/attributes.h"
#include "db/attr/attributetable.h"
#include "game/entitymanager.h"
#include "scene2d/maskmanager.h"

namespace {

// Entities of these categories are never pieces or hotspots. An entity's category is set
// when it is made, so it is tested once, when its record is built.
const char* const PickIgnoredCategories[] = {"Particle", "Container", "Hint", "Anchor", "Closeup"};
const char* const PickHotspotMark = "hotspot_";
// Entities this far behind are out of the game.
constexpr float PickFarBehind = -1000000.0f;

bool IsPickIgnoredCategory(const String& category) {
    for (const char* ignored : PickIgnoredCategories) {
        if (category == ignored) return true;
    }
    return false;
}

}  // namespace

void PointerPickCache::Clear() {
    records.Clear();
    tables.Clear();
    later.Clear();
    manager = nullptr;
    built = false;
}

void PointerPickCache::Collect(float x, float y, Array<Hit>& hits) {
    hits.Clear();
    later.Clear();
    if (!EntityManager::HasInstance()) return;
    EntityManager* current = EntityManager::Instance();
    // Attaching or removing an entity changes its activity, which moves the sweep stamp.
    if (!built || current != manager || Game::Entity::GetSweepStamp() != sweepStamp || !Refresh()) Rebuild(current);
    const bool masks = MaskManager::HasInstance();
    for (const Record& r : records) {
        if (!r.live || !(r.left <= x && x < r.right && r.top <= y && y < r.bottom)) continue;
        const Watched& watched = tables[r.table];
        if (watched.clickMask != -1 && masks &&
            !MaskManager::Instance()->HitTest(x - r.left, y - r.top, watched.table->GetString(watched.clickMask, r.row))) {
            continue;
        }
        (r.enabled ? hits : later).Append(Hit{r.entity, r.z, r.hotspot});
    }
    for (int32_t i = 0; i < later.Size(); i++) hits.Append(later[i]);
    later.Clear();
}

bool PointerPickCache::Refresh() {
    for (int32_t t = 0; t < tables.Size(); t++) {
        Watched& watched = tables[t];
        const Attr::AttributeTable* table = watched.table;
        // Rows added or deleted, columns added, the table cleared: the rows' places moved.
        if (table->GetRowChangeCount() != watched.rowChanges) return false;
        for (int32_t c = 0; c < NumWatched; c++) {
            const int32_t column = watched.column[c];
            if (column == -1) continue;
            const uint64_t writes = table->GetColumnWriteCount(column);
            if (writes == watched.writes[c]) continue;
            const uint64_t count = writes - watched.writes[c];
            watched.writes[c] = writes;
            if (count <= uint64_t(Attr::AttributeTable::RecentWrites) && !watched.sharedRows) {
                // The table remembers the rows of its latest writes: read those rows again.
                for (int32_t back = 1; back <= int32_t(count); back++) {
                    const int32_t row = table->GetRecentWriteRow(column, back);
                    const int32_t record = row >= 0 && row < watched.recordOfRow.Size() ? watched.recordOfRow[row] : -1;
                    if (record != -1) Read(records[record], c, RowOf(records[record]));
                }
            } else {
                // Every record of the table, its rows found from the first one's address.
                const uint8_t* first = static_cast<const uint8_t*>(table->GetValuePtr(0, 0));
                const intptr_t pitch = table->GetRowPitch();
                auto each = [&](auto read) {
                    for (Record& record : records) {
                        if (record.table == t) read(record, first + intptr_t(record.row) * pitch);
                    }
                };
                switch (c) {
                    case EnabledColumn:
                    case VisibleColumn:
                        each([this](Record& record, const uint8_t* row) { ReadFlags(record, row); });
                        break;
                    case TransformColumn:
                        each([this](Record& record, const uint8_t* row) { ReadPlace(record, row); });
                        break;
                    case InputSizeColumn:
                        each([this](Record& record, const uint8_t* row) { ReadSize(record, row); });
                        break;
                    default:
                        each([this](Record& record, const uint8_t*) { ReadName(record); });
                        break;
                }
            }
        }
    }
    return true;
}

int32_t PointerPickCache::WatchedOf(const Attr::AttributeTable* table) {
    for (int32_t t = 0; t < tables.Size(); t++) {
        if (tables[t].table == table) return t;
    }
    tables.Append(Watched());
    Watched& watched = tables.Back();
    watched.table = table;
    watched.rowChanges = table->GetRowChangeCount();
    const Attr::AttrId ids[NumWatched] = {Attr::Q2DEnabled, Attr::Q2DVisible, Attr::Transform, Attr::Q2DInputSize, Attr::Name};
    for (int32_t c = 0; c < NumWatched; c++) {
        const int32_t column = table->FindColumnIndex(ids[c]);
        watched.column[c] = column;
        if (column == -1) continue;
        watched.writes[c] = table->GetColumnWriteCount(column);
        // (A table without rows has no cells to measure, and no entity's row either.)
        if (table->GetNumRows() > 0) {
            watched.at[c] = static_cast<const uint8_t*>(table->GetValuePtr(column, 0)) -
                            static_cast<const uint8_t*>(table->GetValuePtr(0, 0));
        }
    }
    watched.clickMask = table->FindColumnIndex(Attr::Q2DInputClickMask);
    for (int32_t row = 0; row < table->GetNumRows(); row++) watched.recordOfRow.Append(-1);
    return tables.Size() - 1;
}

void PointerPickCache::Rebuild(EntityManager* current) {
    records.Clear();
    tables.Clear();
    manager = current;
    sweepStamp = Game::Entity::GetSweepStamp();
    built = true;
    const Array<RefPtr<Game::Entity>>& entities = current->GetEntities();
    for (int32_t i = 0; i < entities.Size(); i++) {
        Game::Entity* entity = entities[i].Get();
        if (entity == nullptr) continue;
        const Attr::AttributeTable* table = entity->GetValueTable().Get();
        if (table == nullptr) continue;
        // Every table met is watched, so columns added to it later are noticed.
        const int32_t t = WatchedOf(table);
        const Watched& watched = tables[t];
        const int32_t row = entity->GetRow();
        if (row < 0 || row >= table->GetNumRows()) continue;
        // Without either flag an entity is neither enabled nor visible; without a place or
        // a size it is under no pointer; an ignored category never takes part.
        if (watched.column[EnabledColumn] == -1 && watched.column[VisibleColumn] == -1) continue;
        if (watched.column[TransformColumn] == -1 || watched.column[InputSizeColumn] == -1) continue;
        if (IsPickIgnoredCategory(entity->GetCategory())) continue;
        if (watched.recordOfRow[row] != -1) tables[t].sharedRows = true;
        tables[t].recordOfRow[row] = records.Size();
        records.Append(Record{0, 0, 0, 0, 0, 0, 0, false, false, false, false, t, row, entity});
        Record& record = records.Back();
        const uint8_t* cells = RowOf(record);
        ReadFlags(record, cells);
        ReadPlace(record, cells);
        ReadSize(record, cells);
        ReadName(record);
    }
}

// The cells are read in place from the row, as the typed getters read them: flags as 4-byte
// ints, the input size's first two floats, the transform's translation row.

const uint8_t* PointerPickCache::RowOf(const Record& record) const {
    return static_cast<const uint8_t*>(tables[record.table].table->GetValuePtr(0, record.row));
}

void PointerPickCache::ReadFlags(Record& record, const uint8_t* row) const {
    const Watched& watched = tables[record.table];
    auto flag = [row](intptr_t at) {
        int32_t value = 0;
        if (at != -1) std::memcpy(&value, row + at, sizeof value);
        return value != 0;
    };
    record.enabled = flag(watched.at[EnabledColumn]);
    record.shown = record.enabled || flag(watched.at[VisibleColumn]);
    Settle(record);
}

void PointerPickCache::ReadPlace(Record& record, const uint8_t* row) const {
    float at[3];
    std::memcpy(at, row + tables[record.table].at[TransformColumn] + 12 * sizeof(float), sizeof at);
    record.left = at[0];
    record.top = at[1];
    record.z = at[2];
    Settle(record);
}

void PointerPickCache::ReadSize(Record& record, const uint8_t* row) const {
    float size[2];
    std::memcpy(size, row + tables[record.table].at[InputSizeColumn], sizeof size);
    record.width = size[0];
    record.height = size[1];
    Settle(record);
}

void PointerPickCache::Settle(Record& record) {
    // The edges as the pointer test has always summed them, so a pointer on an edge goes the
    // same way.
    record.right = record.left + record.width;
    record.bottom = record.top + record.height;
    record.live = record.shown && record.width > 0.0f && record.height > 0.0f && !(record.z < PickFarBehind);
}

void PointerPickCache::ReadName(Record& record) const {
    const Watched& watched = tables[record.table];
    const int32_t name = watched.column[NameColumn];
    record.hotspot =
        name != -1 && std::strstr(watched.table->GetString(name, record.row).AsCharPtr(), PickHotspotMark) != nullptr;
}

void PointerPickCache::Read(Record& record, int32_t column, const uint8_t* row) const {
    switch (column) {
        case EnabledColumn:
        case VisibleColumn:
            ReadFlags(record, row);
            break;
        case TransformColumn:
            ReadPlace(record, row);
            break;
        case InputSizeColumn:
            ReadSize(record, row);
            break;
        default:
            ReadName(record);
            break;
    }
}
