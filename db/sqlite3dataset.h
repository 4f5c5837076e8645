// Db::Sqlite3Dataset: the SQLite dataset. Builds the SELECT of its value table's columns
// over its table with the filter set's WHERE text, binds the filter values and reads the
// result rows into the value table.
#pragma once

#include "db/dataset.h"

namespace Db {

class Command;
class Database;

class Sqlite3Dataset : public Dataset {
    VANTRIS_DECLARE_CLASS(Sqlite3Dataset)

    Sqlite3Dataset();
    ~Sqlite3Dataset() override;

    /// A query the file cannot answer is a refused read, never fatal: its table list that
    /// cannot be read again after a rollback, its table no longer in the file, a read the
    /// disk refused. Noted on the database (Database::NoteReadFailure; inside a write, as
    /// the write's refusal); the rows are what was read, none for the first two.
    void PerformQuery(bool append) override;
    bool CommitChanges(bool resetModifiedState) override;
    bool CommitDeletedRows() override;
    /// Also adds the value table's new columns to the table as uncommitted columns.
    void BindValueTable() override;
    void UnbindValueTable() override;
    void SetTable(const RefPtr<Table>& table) override;

private:
    /// After a failed compile or execute: a statement fault is fatal; a read the file
    /// refused (which the command noted on the database) is warned of.
    void FileRefusedRead(bool compiling, const ::String& sql) const;

    RefPtr<Command> command_;
    /// The database the table was last connected to: a table that left the file (its
    /// object left the table list) no longer names it, and its query is refused there.
    RefPtr<Database> database_;
};

}  // namespace Db
