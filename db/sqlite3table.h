// Db::Sqlite3Table: the SQLite side of a table object. Creates, reads, alters, renames and
// drops its SQL table and writes the recorded changes of a bound value table with three
// prepared row statements (insert, update, delete). Every name that comes from data goes
// into SQL as a quoted identifier; every value as a bound parameter.
#pragma once

#include "db/table.h"

namespace Db {

class Command;

class Sqlite3Table : public Table {
    VANTRIS_DECLARE_CLASS(Sqlite3Table)

    Sqlite3Table();
    ~Sqlite3Table() override;

    void SetName(const ::String& name) override;
    void CreateMultiColumnIndex(const Array<Attr::AttrId>& columns) override;
    bool CommitChanges(bool resetModifiedState, bool useTransaction) override;
    void CommitUncommittedColumns() override;
    bool CommitDeletedRows() override;
    void Connect(const RefPtr<Database>& database, int32_t mode, bool skipUndefinedColumns) override;
    void Disconnect(bool dropTable) override;
    void BindValueTable(const RefPtr<ValueTable>& valueTable) override;
    void UnbindValueTable() override;

    /// Whether the SQL table exists in the connected database.
    bool TableExists() const;
    /// After a rolled-back transaction: each column is committed exactly when the SQL table
    /// holds it (a column added by the undone ALTER TABLE is added again by the next
    /// commit), and columns of the file that the object lacks are read in. A layout that
    /// cannot be read is noted with the database (Sqlite3Database::NoteTablesOutOfStep).
    void SyncColumnsWithFile();

private:
    /// Column definition of CREATE TABLE and ALTER TABLE ADD COLUMN.
    ::String BuildColumnDef(const Column& column) const;
    void CreateSqlTable();
    void ReadTableLayout(bool skipUndefinedColumns);
    ::String BuildIndexStatement(const Column& column) const;
    /// Runs a schema statement; a failure is reported, not fatal.
    bool RunSchemaStatement(const RefPtr<Command>& command, const ::String& sql) const;
    /// Reports a statement the file refused to compile or run (`what`: which one, for the
    /// log) and notes the refusal with the database. Never fatal.
    void ReportRefusal(const ::String& what, const Command& command) const;

    // False (reported and noted with the database) when the file's layout does not take
    // the statement.
    bool CompileInsertCommand();
    bool CompileUpdateCommand();
    bool CompileDeleteCommand();
    // Each runs its statement for every row concerned and stops at the first row the
    // database refuses (noted with the database, false).
    bool ExecuteInsertCommand();
    bool ExecuteUpdateCommand();
    bool ExecuteDeleteCommand();
    /// The value-table column of the primary key, or -1 (reported) when the bound value
    /// table lacks it.
    int32_t KeyValueColumn() const;
    void BindCell(Command* command, int32_t colIndex, int32_t rowIndex, int32_t param) const;
    void ClearCommands();
    /// Whether the connection is inside a transaction already.
    bool InTransaction() const;

    RefPtr<Command> insertCommand_;
    RefPtr<Command> updateCommand_;
    RefPtr<Command> deleteCommand_;
    /// A schema statement was refused since the current commit began.
    mutable bool schemaRefused_ = false;
};

}  // namespace Db
