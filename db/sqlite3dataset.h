// Db::Sqlite3Dataset: the SQLite dataset. Builds the SELECT of its value table's columns
// over its table with the filter set's WHERE text, binds the filter values and reads the
// result rows into the value table.
#pragma once

#include "db/dataset.h"

namespace Db {

class Command;

class Sqlite3Dataset : public Dataset {
    VANTRIS_DECLARE_CLASS(Sqlite3Dataset)

    Sqlite3Dataset();
    ~Sqlite3Dataset() override;

    void PerformQuery(bool append) override;
    bool CommitChanges(bool resetModifiedState) override;
    bool CommitDeletedRows() override;
    /// Also adds the value table's new columns to the table as uncommitted columns.
    void BindValueTable() override;
    void UnbindValueTable() override;

private:
    /// After a failed compile or execute: a statement fault is fatal; a read the file
    /// refused (which the command noted on the database) is warned of.
    void FileRefusedRead(bool compiling, const ::String& sql) const;

    RefPtr<Command> command_;
};

}  // namespace Db
