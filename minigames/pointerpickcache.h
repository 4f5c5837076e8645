// PointerPickCache: what the painting's look-ups under the pointer test of each level entity
// (rectangle, depth, enabled and visible flags, hotspot mark), kept as plain records in the
// entity manager's order so a look-up is a scan of an array. The records follow the tables:
// a column write refreshes the rows it touched, a changed set of entities, rows or columns
// rebuilds them.
#pragma once

#include <cstdint>

#include "foundation/util/array.h"
#include "game/entity.h"

namespace Attr {
class AttributeTable;
}
class EntityManager;

class PointerPickCache {
public:
    /// An entity under the pointer with what the finders choose by.
    struct Hit {
        Game::Entity* entity;  // held by the entity manager until the set of entities changes
        float depth;
        bool hotspot;
    };

    /// Fills hits with the level's entities under (x, y) in pick order: the enabled ones
    /// first, then the disabled visible ones, each in the entity manager's order. Entities of
    /// the ignored categories, those far behind, without an input size or outside their click
    /// mask are left out.
    void Collect(float x, float y, Array<Hit>& hits);
    /// Forgets every record; the next look-up builds them again.
    void Clear();

private:
    /// What one look-up tests of an entity, as last read from its row: whether it can be
    /// under a pointer at all (enabled or visible, a size, not far behind), its rectangle
    /// (left and top inside, right and bottom outside), depth and flags; the size and the
    /// shown flag are kept to settle the rest when one cell changes.
    struct Record {
        float left, top, right, bottom, z;
        float width, height;
        bool live, enabled, shown, hotspot;
        int32_t table;  // index in tables
        int32_t row;
        Game::Entity* entity;
    };
    /// The attributes a record copies, in the order of Watched::column and Watched::writes.
    enum WatchedColumn { EnabledColumn, VisibleColumn, TransformColumn, InputSizeColumn, NameColumn, NumWatched };
    /// A table some entity's row lies in: its columns, the change counts the records were
    /// read at, and which record each row feeds.
    struct Watched {
        const Attr::AttributeTable* table = nullptr;
        uint64_t rowChanges = 0;
        int32_t column[NumWatched] = {-1, -1, -1, -1, -1};
        uint64_t writes[NumWatched] = {};
        int32_t clickMask = -1;
        /// Where the watched cells lie in a row, in bytes from its first cell (-1: no such
        /// column); a row's cells keep their distances until columns are added.
        intptr_t at[NumWatched] = {-1, -1, -1, -1, -1};
        Array<int32_t> recordOfRow;
        /// Whether two entities share a row (a broken level): a write then reads the
        /// table's records again, as the row feeds two of them.
        bool sharedRows = false;
    };

    /// Whether the records still follow the entities and their tables; refreshes the rows
    /// written since the last look-up. False when they must be rebuilt.
    bool Refresh();
    void Rebuild(EntityManager* current);
    /// The address of the record's row (its first cell).
    const uint8_t* RowOf(const Record& record) const;
    /// Each reads one watched cell of the record's row, given its address, again (both flags
    /// for either).
    void ReadFlags(Record& record, const uint8_t* row) const;
    void ReadPlace(Record& record, const uint8_t* row) const;
    void ReadSize(Record& record, const uint8_t* row) const;
    /// Works out the edges and whether the record can be under a pointer.
    static void Settle(Record& record);
    /// Reads whether the row's Name marks a hotspot again.
    void ReadName(Record& record) const;
    /// Reads what a write to the watched column may have changed.
    void Read(Record& record, int32_t column, const uint8_t* row) const;
    int32_t WatchedOf(const Attr::AttributeTable* table);

    Array<Record> records;
    Array<Watched> tables;
    /// The hits of disabled visible entities, which come after the enabled ones.
    Array<Hit> later;
    const EntityManager* manager = nullptr;
    uint64_t sweepStamp = 0;
    bool built = false;
};
