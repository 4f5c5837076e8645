/*
 * Holds AttrColumn's out-of-line slow paths. These re-find the attribute's column when the kept
 * answer no longer holds, and fall back to Entity's own accessors when there is no column or the
 * entity's row lies outside its table. The inline header accessors reach these only when
 * KeptCellTable returns null.
 */
#include "game/attrcolumn.h"

namespace Game {

int32_t AttrColumn::LookUp(const Db::ValueTable* table) {
    // Table serials are never reused; adding a column moves the row change count.
    if (table->GetSerial() != serial_ || (column_ == -1 && table->GetRowChangeCount() != rowChanges_)) {
        serial_ = table->GetSerial();
        rowChanges_ = table->GetRowChangeCount();
        column_ = table->FindColumnIndex(id_);
        // A missing column leaves foundSerial_ at 0, so the inline accessors keep coming here
        // until the column is found.
        foundSerial_ = column_ != -1 ? serial_ : 0;
    }
    return column_;
}

int32_t AttrColumn::CellColumn(const Entity* entity) {
    const int32_t column = Column(entity);
    if (column == -1) return -1;
    const int32_t row = entity->GetRow();
    return row >= 0 && row < entity->GetValueTable()->GetNumRows() ? column : -1;
}

bool AttrColumn::GetBoolLookingUp(const Entity* entity) {
    const int32_t column = CellColumn(entity);
    // Without a column or a valid row, Entity's getter answers by attribute id.
    return column != -1 ? entity->GetValueTable()->GetBool(column, entity->GetRow()) : entity->GetBool(id_);
}

const ::Guid& AttrColumn::GetGuidLookingUp(const Entity* entity) {
    const int32_t column = CellColumn(entity);
    return column != -1 ? entity->GetValueTable()->GetGuid(column, entity->GetRow()) : entity->GetGuid(id_);
}

void AttrColumn::WriteBool(Entity* entity, int32_t column, bool value) {
    const int32_t row = entity->GetRow();
    if (row >= 0 && row < entity->GetValueTable()->GetNumRows()) {
        entity->GetValueTable()->SetBool(column, row, value);
    } else {
        entity->SetBool(id_, value);
    }
}

void AttrColumn::SetBoolLookingUp(Entity* entity, bool value) {
    const int32_t column = Column(entity);
    if (column != -1) {
        WriteBool(entity, column, value);
    } else {
        entity->SetBool(id_, value);
    }
}

void AttrColumn::SetBoolIfPresentLookingUp(Entity* entity, bool value) {
    const int32_t column = Column(entity);
    // A missing column writes nothing, not even through Entity.
    if (column != -1) WriteBool(entity, column, value);
}

}  // namespace Game
