// Game::Entity: one game object, bound to a row of its category's value table where all
// its attributes live. Its attribute accessors are the table's operations at that row.
#pragma once

#include <cstdint>

#include "db/attr/attrid.h"
#include "db/valuetable.h"
#include "foundation/core/rttimacros.h"

namespace Game {

class Entity : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Entity)

    Entity();
    ~Entity() override;

    /// Binds the entity to a row of a table (null table and row -1 unbind it).
    void SetValueTable(const RefPtr<Db::ValueTable>& table) { valueTable_ = table; }
    const RefPtr<Db::ValueTable>& GetValueTable() const { return valueTable_; }
    void SetRow(int32_t row) { row_ = row; }
    int32_t GetRow() const { return row_; }

    /// False without a table, else whether the table has a column for the attribute.
    bool HasAttr(const Attr::AttrId& id) const;
    // The cell of the entity's row; the entity must have a table and the attribute a column.
    const ::String& GetString(const Attr::AttrId& id) const { return valueTable_->GetString(id, row_); }
    bool GetBool(const Attr::AttrId& id) const { return valueTable_->GetBool(id, row_); }
    const ::Guid& GetGuid(const Attr::AttrId& id) const { return valueTable_->GetGuid(id, row_); }
    float GetFloat(const Attr::AttrId& id) const { return valueTable_->GetFloat(id, row_); }

private:
    RefPtr<Db::ValueTable> valueTable_;
    int32_t row_;
};

}  // namespace Game

VANTRIS_REGISTER_CLASS(Game::Entity);
