// Game::EntityAttrsSnapshot: a copy of the attribute rows of a set of entities, put back
// later. The save that keeps the level running lets the properties write the state a saved
// level starts from into their entities' attributes; once the world is written, the
// running values are put back.
#pragma once

#include "db/valuetable.h"
#include "foundation/util/array.h"
#include "game/entity.h"

namespace Game {

class EntityAttrsSnapshot {
public:
    /// Copies the row of every entity that is bound to one (empty entries are skipped).
    void Take(const Array<RefPtr<Entity>>& entities);
    /// Writes the copied values back into the rows the entities are still bound to; an
    /// entity bound elsewhere since, or whose row was deleted, is left alone. The rows are
    /// flagged changed, so the next save writes them.
    void Restore();

private:
    struct KeptRow {
        RefPtr<Entity> entity;
        RefPtr<Db::ValueTable> table;
        int32_t row;
        int32_t copy;  // index in `copies[copyTable]`
        int32_t copyTable;
    };

    /// Index of the copy table for a source table, made on first use.
    int32_t CopyTableFor(const RefPtr<Db::ValueTable>& table);

    Array<KeptRow> kept;
    Array<RefPtr<Db::ValueTable>> sources;
    Array<RefPtr<Db::ValueTable>> copies;
};

}  // namespace Game
