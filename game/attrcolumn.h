// Game::AttrColumn: one attribute's column in the tables of the entities a property serves,
// looked up once per table and kept. A property that reads or writes the same cell on every
// message (a flag written per enable or visibility message) then reaches it by index.
#pragma once

#include <cstdint>

#include "db/attr/attrid.h"
#include "db/valuetable.h"
#include "game/entity.h"

namespace Game {

class AttrColumn {
public:
    explicit AttrColumn(const Attr::AttrId& id) : id_(id) {}

    /// The attribute's column in the entity's table, -1 without a table or column (as
    /// Entity::HasAttr answers). Columns are only ever appended to a table, so a found
    /// column stays; a missing one is looked for again once the table's columns change.
    int32_t Column(const Entity* entity) {
        const Db::ValueTable* table = entity->GetValueTable().Get();
        if (table == nullptr) return -1;
        // The kept answer for the same table (serials start at 1, so never on a fresh
        // column): a found column, or none while the table's columns are unchanged.
        if (table->GetSerial() == serial_ && (column_ != -1 || table->GetRowChangeCount() == rowChanges_)) {
            return column_;
        }
        return LookUp(table);
    }
    bool Has(const Entity* entity) { return Column(entity) != -1; }
    /// The cell on the entity's row; without a column or a valid row, Entity's getter and
    /// setter answer (with their warnings).
    bool GetBool(const Entity* entity) {
        const Db::ValueTable* table = KeptCellTable(entity);
        return table != nullptr ? table->GetBool(column_, entity->GetRow()) : GetBoolLookingUp(entity);
    }
    const ::Guid& GetGuid(const Entity* entity) {
        const Db::ValueTable* table = KeptCellTable(entity);
        return table != nullptr ? table->GetGuid(column_, entity->GetRow()) : GetGuidLookingUp(entity);
    }
    /// Inline while the kept column holds and the row lies inside the table: an entity's
    /// flag is written for every enable or visibility message.
    void SetBool(Entity* entity, bool value) {
        if (Db::ValueTable* table = KeptCellTable(entity)) {
            table->SetBool(column_, entity->GetRow(), value);
        } else {
            SetBoolLookingUp(entity, value);
        }
    }
    /// SetBool when the entity's table has the column (Has, then SetBool, with one look-up);
    /// nothing otherwise.
    void SetBoolIfPresent(Entity* entity, bool value) {
        if (Db::ValueTable* table = KeptCellTable(entity)) {
            table->SetBool(column_, entity->GetRow(), value);
        } else {
            SetBoolIfPresentLookingUp(entity, value);
        }
    }

private:
    /// Column's look-up in the table when the kept answer may not hold.
    int32_t LookUp(const Db::ValueTable* table);
    /// The column when the entity's row is inside the table, else -1.
    int32_t CellColumn(const Entity* entity);
    /// Writes the cell of a found column, or through Entity (with its warning) when the
    /// entity's row lies outside the table.
    void WriteBool(Entity* entity, int32_t column, bool value);
    /// The entity's table when the kept column is its column and the entity's row lies
    /// inside it; null when the column must be looked up or the row is outside.
    Db::ValueTable* KeptCellTable(const Entity* entity) const {
        Db::ValueTable* table = entity->GetValueTable().Get();
        if (table == nullptr || table->GetSerial() != foundSerial_) return nullptr;
        // 0 <= row < rows as one unsigned compare (a table's row count is never negative).
        return uint32_t(entity->GetRow()) < uint32_t(table->GetNumRows()) ? table : nullptr;
    }
    bool GetBoolLookingUp(const Entity* entity);
    const ::Guid& GetGuidLookingUp(const Entity* entity);
    void SetBoolLookingUp(Entity* entity, bool value);
    void SetBoolIfPresentLookingUp(Entity* entity, bool value);

    Attr::AttrId id_;
    uint64_t serial_ = 0;
    uint64_t rowChanges_ = 0;
    // serial_ while column_ is a found column, else 0 (no table's serial): the cell
    // accessors test one value.
    uint64_t foundSerial_ = 0;
    int32_t column_ = -1;
};

}  // namespace Game
