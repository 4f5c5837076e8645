// Db::Writer: writes rows into one table of a database. Collects the rows in a value table
// and at Close commits them, creating the table or its missing columns first, or, with
// the replace flag, rebuilding the table from these rows alone. Everything Close does to
// the file happens in one transaction: a failure or a killed process leaves the previous
// rows. Short-lived, like Db::Reader.
#pragma once

#include <cstdint>

#include "db/column.h"
#include "foundation/core/rttimacros.h"
#include "foundation/util/array.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"

namespace Db {

class Database;
class ValueTable;

class Writer : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Writer)

    Writer();
    /// An open writer commits here: an unclosed writer still saves.
    ~Writer() override;

    void SetDatabase(const RefPtr<Database>& database) { database_ = database; }
    const RefPtr<Database>& GetDatabase() const { return database_; }
    void SetTableName(const ::String& name) { tableName_ = name; }
    const ::String& GetTableName() const { return tableName_; }
    /// Drop the table and rebuild it from the writer's rows at Close.
    void SetReplaceTable(bool replace) { replaceTable_ = replace; }
    bool GetReplaceTable() const { return replaceTable_; }

    /// Adds a column before Open; a second column of the same attribute is ignored.
    void AddColumn(const Column& column);
    int32_t GetNumColumns() const { return columns_.Size(); }
    const Column& GetColumn(int32_t index) const { return columns_[index]; }

    /// Makes the value table with one column per writer column. Cannot fail.
    bool Open();
    /// The same, after adding a column (kind 0) for every attribute of `rows` the writer
    /// lacks; then every row of `rows` is copied in.
    bool Open(const RefPtr<ValueTable>& rows);
    bool IsOpen() const { return isOpen_; }

    /// Appends a row (every cell at its default) and makes it the current row; set its
    /// cells through GetValueTable() at GetCurrentRow().
    void BeginRow();
    void EndRow();
    int32_t GetCurrentRow() const { return currentRow_; }
    void SetCurrentRow(int32_t row) { currentRow_ = row; }
    const RefPtr<ValueTable>& GetValueTable() const { return valueTable_; }

    /// Commits the rows. False when the database refused the save; the file then keeps
    /// its previous rows, but the database object's table list may no longer match the
    /// file, so the database should be closed and opened again.
    bool Close();

private:
    void BuildValueTable();
    bool WriteTable();

    RefPtr<Database> database_;
    bool isOpen_;
    bool rowOpen_;
    ::String tableName_;
    Array<Column> columns_;
    SortedMap<Attr::AttrId, int32_t> columnIndex_;
    RefPtr<ValueTable> valueTable_;
    bool replaceTable_;
    int32_t currentRow_;
};

}  // namespace Db
