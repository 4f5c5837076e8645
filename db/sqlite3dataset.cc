#include "db/sqlite3dataset.h"

#include <sqlite3.h>

#include "db/command.h"
#include "db/dbfactory.h"
#include "db/filterset.h"
#include "db/sqlite3database.h"
#include "db/table.h"
#include "db/valuetable.h"
#include "foundation/core/debug.h"

namespace Db {

VANTRIS_IMPLEMENT_CLASS(Db::Sqlite3Dataset, "S3DS", Db::Dataset);

Sqlite3Dataset::Sqlite3Dataset() {}

Sqlite3Dataset::~Sqlite3Dataset() {
    if (bound_) {
        Sqlite3Dataset::UnbindValueTable();
    }
    command_ = nullptr;
}

void Sqlite3Dataset::BindValueTable() {
    Dataset::BindValueTable();
    // Columns the caller added to the value table become uncommitted table columns; the
    // next commit adds them to the SQL table.
    const Array<int32_t>& newColumns = valueTable_->GetNewColumnIndices();
    for (int32_t i = 0; i < newColumns.Size(); i++) {
        const Attr::AttrId& id = valueTable_->GetColumnId(newColumns[i]);
        if (!table_->HasColumn(id)) {
            table_->AddColumn(Column(id, Column::Default));
        }
    }
}

void Sqlite3Dataset::UnbindValueTable() {
    command_ = nullptr;
    Dataset::UnbindValueTable();
}

void Sqlite3Dataset::SetTable(const RefPtr<Table>& table) {
    Dataset::SetTable(table);
    database_ = table.IsValid() ? table->GetDatabase() : RefPtr<Database>();
}

void Sqlite3Dataset::PerformQuery(bool append) {
    if (table_->GetDatabase().IsValid()) database_ = table_->GetDatabase();
    Sqlite3Database* database = database_.IsValid() && database_->IsA(Sqlite3Database::RTTI)
                                    ? static_cast<Sqlite3Database*>(database_.Get())
                                    : nullptr;
    if (database != nullptr && database->IsOpen()) {
        // After a rollback that could not read the file, the table objects may name tables
        // and columns it no longer holds: they follow the file first. While they cannot
        // (the refused read is noted), or when this table has left the file, nothing is read.
        ::String refusal;
        if (!database->BringTablesInStep()) {
            refusal = "the file's tables could not be read again";
        } else if (!table_->IsConnected()) {
            // As SQLite words it; a file without a table the game had is damaged to the player.
            refusal = "no such table: " + table_->GetName();
            database->NoteRefusedQuery(SQLITE_CORRUPT, refusal);
        }
        if (!refusal.IsEmpty()) {
            if (!append) valueTable_->Clear();
            Warning("Sqlite3Dataset::PerformQuery: table '%s' of '%s' could not be read: %s\n",
                    table_->GetName().AsCharPtr(), database->GetURI().AsString().AsCharPtr(), refusal.AsCharPtr());
            return;
        }
    }
    BindValueTable();
    if (!append) {
        valueTable_->Clear();
    }
    if (!command_.IsValid()) {
        command_ = DbFactory::Instance()->CreateCommand();
    }
    if (!command_->IsValid() || filterSet_->IsChanged()) {
        // A query writes nothing: columns the file does not hold yet (added to the table
        // object, written by the next commit, in a save) are not asked for, and their cells
        // get their defaults, as a column added empty would give.
        ::String sql;
        sql.Reserve(4096);
        sql.Append("SELECT ");
        const int32_t numColumns = valueTable_->GetNumColumns();
        if (numColumns == 0) {
            sql.Append("*");
        }
        int32_t selected = 0;
        for (int32_t i = 0; i < numColumns; i++) {
            const Attr::AttrId& id = valueTable_->GetColumnId(i);
            if (!table_->HasColumn(id) || !table_->GetColumn(table_->GetColumnIndex(id)).IsCommitted()) continue;
            if (selected++ > 0) sql.Append(",");
            sql.Append(Sqlite3Database::QuoteIdentifier(valueTable_->GetColumnName(i)));
        }
        if (numColumns > 0 && selected == 0) {
            sql.Append("NULL");  // only the rows are counted: every cell is a default
        }
        sql.Append(" FROM ");
        sql.Append(Sqlite3Database::QuoteIdentifier(table_->GetName()));
        if (filterSet_->HasTokens()) {
            sql.Append(" WHERE ");
            sql.Append(filterSet_->AsSqlWhere());
        }
        filterSet_->SetChanged(false);
        if (!command_->Compile(table_->GetDatabase(), sql, valueTable_)) {
            FileRefusedRead(true, sql);
            UnbindValueTable();  // the command goes with it: compiled again at the next query
            return;
        }
    }
    if (filterSet_->HasTokens()) {
        filterSet_->BindValuesToCommand(command_, 0);
    }
    if (!command_->Execute()) FileRefusedRead(false, command_->GetSqlCommand());
    UnbindValueTable();
}

void Sqlite3Dataset::FileRefusedRead(bool compiling, const ::String& sql) const {
    const Database::FileFailure kind = Sqlite3Database::FileFailureOf(command_->GetLastErrorCode());
    if (kind == Database::FileFailure::Other || kind == Database::FileFailure::Refused) {
        // Two format texts: without a console the bare format is what is shown.
        Error(compiling ? "Sqlite3Dataset::PerformQuery: error compiling SQL statement:\n%s\nWith error:\n%s\n"
                        : "Sqlite3Dataset::PerformQuery: error executing SQL statement:\n%s\nWith error:\n%s\n",
              sql.AsCharPtr(), command_->GetLastError().AsCharPtr());
    }
    // The file refused the read (a disk error, a journal it cannot play back, a damaged
    // page, another holder): no fault of the program. The command has noted it on the
    // database for the caller, who decides what the game can still do; the rows are what
    // was read.
    Warning("Sqlite3Dataset::PerformQuery: table '%s' of '%s' could not be read: %s\n", table_->GetName().AsCharPtr(),
            table_->GetDatabase()->GetURI().AsString().AsCharPtr(), command_->GetLastError().AsCharPtr());
}

bool Sqlite3Dataset::CommitChanges(bool resetModifiedState) {
    BindValueTable();
    const bool committed = table_->CommitChanges(resetModifiedState, true);
    UnbindValueTable();
    return committed;
}

bool Sqlite3Dataset::CommitDeletedRows() {
    BindValueTable();
    const bool committed = table_->CommitDeletedRows();
    UnbindValueTable();
    return committed;
}

}  // namespace Db
