// Db::Reader: reads one table of a database in one query, optionally only the rows whose
// attributes equal given values, and gives the result row by row with typed getters.
// Short-lived: a manager sets it up, opens it, reads the rows and closes it.
#pragma once

#include <cstdint>

#include "db/attr/attribute.h"
#include "foundation/core/rttimacros.h"
#include "foundation/util/array.h"
#include "foundation/util/string.h"

namespace Db {

class Database;
class Dataset;
class ValueTable;

class Reader : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Reader)

    Reader();
    /// Closes an open reader.
    ~Reader() override;

    void SetDatabase(const RefPtr<Database>& database) { database_ = database; }
    const RefPtr<Database>& GetDatabase() const { return database_; }
    void SetTableName(const ::String& name) { tableName_ = name; }
    const ::String& GetTableName() const { return tableName_; }
    /// Reads only rows whose attribute equals this value (all filters must hold).
    void AddFilterAttr(const Attr::Attribute& attr) { filterAttrs_.Append(attr); }
    void SetFilterAttrs(const Array<Attr::Attribute>& attrs) { filterAttrs_ = attrs; }
    const Array<Attr::Attribute>& GetFilterAttrs() const { return filterAttrs_; }

    /// Runs the query. A table that the database does not have is fatal (callers test
    /// HasTable first when the table is optional), unless a read of the file was refused
    /// since it was opened: the list the caller went by may not have been the file's. False
    /// when the file refused the read (noted on the database), or that table is missing: the
    /// result holds what was read, if anything.
    bool Open();
    /// Releases the result, the dataset and the database.
    void Close();
    bool IsOpen() const { return isOpen_; }

    int32_t GetNumRows() const;
    /// The row the getters read (0 to GetNumRows() - 1).
    void SetCurrentRow(int32_t row) { currentRow_ = row; }
    int32_t GetCurrentRow() const { return currentRow_; }
    /// Whether the result has a column for the attribute.
    bool HasAttr(const Attr::AttrId& id) const;
    /// The result table (null while closed).
    const RefPtr<ValueTable>& GetResult() const { return result_; }

    // Cells of the current row. Without such a column, or outside the rows, a getter
    // gives the attribute's default value.
    bool GetBool(const Attr::AttrId& id) const;
    int32_t GetInt(const Attr::AttrId& id) const;
    float GetFloat(const Attr::AttrId& id) const;
    const ::String& GetString(const Attr::AttrId& id) const;
    void GetFloat4(const Attr::AttrId& id, float4& value) const;
    void GetMatrix44(const Attr::AttrId& id, matrix44& value) const;
    const ::Guid& GetGuid(const Attr::AttrId& id) const;
    const ::Blob& GetBlob(const Attr::AttrId& id) const;

private:
    /// The result column of the attribute's cell in the current row, or -1 when the row
    /// has no such cell (no column, a column of another type, or no current row).
    int32_t CellColumn(const Attr::AttrId& id) const;

    bool isOpen_;
    RefPtr<Database> database_;
    ::String tableName_;
    Array<Attr::Attribute> filterAttrs_;
    RefPtr<Dataset> dataset_;
    RefPtr<ValueTable> result_;
    int32_t currentRow_;
};

}  // namespace Db
