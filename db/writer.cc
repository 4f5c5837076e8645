#include "db/writer.h"

#include "db/command.h"
#include "db/database.h"
#include "db/dbfactory.h"
#include "db/table.h"
#include "db/valuetable.h"
#include "foundation/core/debug.h"

namespace Db {

VANTRIS_IMPLEMENT_CLASS(Db::Writer, "DBWR", Core::RefCounted);

namespace {

/// Whether the file holds the table, asked of the file itself (the name is bound).
bool SqlTableExists(const RefPtr<Database>& database, const ::String& name) {
    RefPtr<ValueTable> result = DbFactory::Instance()->CreateValueTable();
    RefPtr<Command> command = DbFactory::Instance()->CreateCommand();
    if (!command->Compile(database, "SELECT name FROM sqlite_master WHERE type='table' AND name=?", result)) {
        return false;
    }
    command->BindString(0, name);
    return command->Execute() && result->GetNumRows() > 0;
}

}  // namespace

Writer::Writer() : isOpen_(false), rowOpen_(false), columns_(0, 8), replaceTable_(false), currentRow_(-1) {}

Writer::~Writer() {
    if (isOpen_) {
        Close();
    }
}

void Writer::AddColumn(const Column& column) {
    if (columnIndex_.Contains(column.GetAttrId())) {
        return;
    }
    columnIndex_.Add(column.GetAttrId(), columns_.Size());
    columns_.Append(column);
}

void Writer::BuildValueTable() {
    valueTable_ = DbFactory::Instance()->CreateValueTable();
    valueTable_->BeginAddColumns();
    for (int32_t i = 0; i < columns_.Size(); i++) {
        valueTable_->AddColumn(columns_[i].GetAttrId());
    }
    valueTable_->EndAddColumns();
}

bool Writer::Open() {
    BuildValueTable();
    isOpen_ = true;
    return true;
}

bool Writer::Open(const RefPtr<ValueTable>& rows) {
    for (int32_t i = 0; i < rows->GetNumColumns(); i++) {
        const Attr::AttrId& id = rows->GetColumnId(i);
        if (!columnIndex_.Contains(id)) {
            AddColumn(Column(id, Column::Default));
        }
    }
    BuildValueTable();
    for (int32_t row = 0; row < rows->GetNumRows(); row++) {
        valueTable_->CopyExtRow(rows.Get(), row);
    }
    isOpen_ = true;
    return true;
}

void Writer::BeginRow() {
    rowOpen_ = true;
    currentRow_ = valueTable_->AddRow();
}

void Writer::EndRow() {
    rowOpen_ = false;
    currentRow_ = -1;
}

bool Writer::WriteTable() {
    Database* database = database_.Get();
    if (replaceTable_ && database->HasTable(tableName_)) {
        database->DeleteTable(tableName_);
        if (SqlTableExists(database_, tableName_)) {
            Warning("Db::Writer: could not drop table '%s' of '%s'!\n", tableName_.AsCharPtr(),
                    database->GetURI().AsString().AsCharPtr());
            return false;
        }
    }
    RefPtr<Table> table;
    bool created = false;
    if (!replaceTable_ && database->HasTable(tableName_)) {
        table = database->GetTableByName(tableName_);
    } else {
        table = DbFactory::Instance()->CreateTable();
        table->SetName(tableName_);
        created = true;
    }
    for (int32_t i = 0; i < columns_.Size(); i++) {
        if (!table->HasColumn(columns_[i].GetAttrId())) {
            table->AddColumn(columns_[i]);
        }
    }
    if (created) {
        database->AddTable(table);
        if (!SqlTableExists(database_, tableName_)) {
            Warning("Db::Writer: could not create table '%s' in '%s'!\n", tableName_.AsCharPtr(),
                    database->GetURI().AsString().AsCharPtr());
            return false;
        }
    }
    // A writer that names only some of the table's columns updates existing rows by their
    // key; it inserts nothing.
    if (valueTable_->GetNumColumns() < table->GetNumColumns()) {
        valueTable_->ClearNewRows();
    }
    table->BindValueTable(valueTable_);
    const bool committed = table->CommitChanges(true, true);
    table->UnbindValueTable();
    return committed;
}

bool Writer::Close() {
    if (!isOpen_) {
        return false;
    }
    // Drop, create, added columns and rows form one transaction, so that a failure or a
    // killed process leaves the previous rows. The table's own commit joins it.
    RefPtr<Database> database = database_;
    bool ownTransaction = false;
    bool saved = false;
    if (database->InTransaction()) {
        saved = WriteTable();
    } else if (database->BeginTransaction()) {
        ownTransaction = true;
        saved = WriteTable();
    }
    if (ownTransaction) {
        if (saved) {
            // Refused (and rolled back) when a statement of it was refused or SQLite ended
            // it by itself: nothing of a broken write is committed.
            saved = database->EndTransaction();
        } else {
            // Also when SQLite has rolled back by itself: the drop, create or added columns
            // of this write are undone in the file and must be undone in the table objects.
            database->RollbackTransaction();
        }
    }
    if (!saved) {
        Warning("Db::Writer: table '%s' of '%s' was not saved; the file keeps its previous rows.\n",
                tableName_.AsCharPtr(), database->GetURI().AsString().AsCharPtr());
    }
    valueTable_ = nullptr;
    database_ = nullptr;
    isOpen_ = false;
    rowOpen_ = false;
    currentRow_ = -1;
    return saved;
}

}  // namespace Db
