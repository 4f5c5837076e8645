// Script::ScriptTable: one script table of the static database read once and indexed by a
// guid key column (the block Guid), so the rows of a block are found without a query: key
// -> the block's row numbers in table order. The rows stay in the reader's result.
#pragma once

#include <cstdint>

#include "db/attr/attrid.h"
#include "db/database.h"
#include "db/reader.h"
#include "foundation/core/rttimacros.h"
#include "foundation/util/array.h"
#include "foundation/util/guid.h"
#include "foundation/util/sortedmap.h"

namespace Script {

class ScriptTable : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(ScriptTable)

    ScriptTable();
    /// Closes a built table.
    ~ScriptTable() override;

    void SetTableName(const String& name) { reader_->SetTableName(name); }
    const String& GetTableName() const { return reader_->GetTableName(); }
    void SetKeyAttr(const Attr::AttrId& id) { keyAttr_ = id; }
    const Attr::AttrId& GetKeyAttr() const { return keyAttr_; }

    /// Reads the whole table from the static database and indexes it. A table that the
    /// database does not have is the reader's fatal error.
    void Build();
    /// Drops the index and closes the reader; a later Build reads the table again.
    void Close();
    bool IsBuilt() const { return isBuilt_; }

    bool HasKey(const Guid& key) const { return keyIndex_.Contains(key); }
    /// The block's row numbers, ascending; empty for a key the table does not hold.
    const Array<int32_t>& GetRows(const Guid& key) const;
    const RefPtr<Db::Reader>& GetReader() const { return reader_; }

private:
    bool isBuilt_;
    RefPtr<Db::Reader> reader_;
    Attr::AttrId keyAttr_;
    Array<Array<int32_t>> rowGroups_;
    SortedMap<Guid, int32_t> keyIndex_;
};

}  // namespace Script

VANTRIS_REGISTER_CLASS(Script::ScriptTable);
