// Db::Table: the object that mirrors one SQL table of an open database: its name, its
// columns (attribute ids), its connection to the database and, while a value table is
// bound, the writing of that value table's recorded changes. This base keeps the column
// bookkeeping; Db::Sqlite3Table does the SQL. Made by the database factory.
#pragma once

#include <cstdint>

#include "db/column.h"
#include "foundation/core/rttimacros.h"
#include "foundation/util/array.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"

namespace Db {

class Database;
class Dataset;
class ValueTable;

class Table : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Table)

    /// How Connect meets the SQL table.
    enum ConnectMode : int32_t {
        CreateTable = 0,        // create it from the columns
        ReadTable = 1,          // read the columns of the existing table
        ReadOrCreateTable = 2,  // read when it exists, else create
    };

    Table();
    /// Disconnects (without dropping) when still connected.
    ~Table() override;

    /// Stores the name (Db::Sqlite3Table renames the SQL table first when connected).
    virtual void SetName(const ::String& name);
    /// Creates one index over the given columns.
    virtual void CreateMultiColumnIndex(const Array<Attr::AttrId>& columns);
    /// A new dataset (from the database factory) over this table.
    virtual RefPtr<Dataset> CreateDataset();
    /// Writes the bound value table's recorded changes; false when the database refused
    /// them (the change records are then kept).
    virtual bool CommitChanges(bool resetModifiedState, bool useTransaction);
    /// Adds the columns that are not in the SQL table yet.
    virtual void CommitUncommittedColumns();
    /// Deletes the bound value table's deleted rows from the SQL table; false when the
    /// database refused a delete (the rows then stay listed as deleted).
    virtual bool CommitDeletedRows();
    virtual void Connect(const RefPtr<Database>& database, int32_t mode, bool skipUndefinedColumns);
    /// With dropTable set the SQL table is dropped from the file.
    virtual void Disconnect(bool dropTable);
    virtual void BindValueTable(const RefPtr<ValueTable>& valueTable);
    virtual void UnbindValueTable();

    const ::String& GetName() const { return name_; }
    bool IsConnected() const { return connected_; }
    const RefPtr<Database>& GetDatabase() const { return database_; }
    const RefPtr<ValueTable>& GetValueTable() const { return valueTable_; }

    /// Appends a column; a kind-1 column becomes the primary column. Duplicates are not
    /// looked for: callers test HasColumn first.
    void AddColumn(const Column& column);
    /// Whether a column is not committed.
    bool HasUncommittedColumns() const;
    int32_t GetNumColumns() const { return columns_.Size(); }
    const Column& GetColumn(int32_t index) const { return columns_[index]; }
    bool HasColumn(const Attr::AttrId& id) const { return columnIndex_.Contains(id); }
    /// The column's index; the attribute must have a column.
    int32_t GetColumnIndex(const Attr::AttrId& id) const { return columnIndex_[id]; }
    /// -1 when the table has no primary key.
    int32_t GetPrimaryColumnIndex() const { return primaryColumnIndex_; }
    bool HasPrimaryColumn() const { return primaryColumnIndex_ != -1; }

protected:
    Column& ColumnAt(int32_t index) { return columns_[index]; }

    bool connected_;
    RefPtr<Database> database_;
    RefPtr<ValueTable> valueTable_;
    ::String name_;
    Array<Column> columns_;
    SortedMap<Attr::AttrId, int32_t> columnIndex_;
    int32_t primaryColumnIndex_;
};

}  // namespace Db
