/*
 * Keeps the state that every database subclass shares: the open flag, the table list, and the
 * first write and read failures noted. Open and Close toggle the flag, and Close also disconnects
 * and drops every table. AddTable and DeleteTable keep the list and the file in step, while the
 * name lookups call BringTablesInStep first. The attach, detach, transaction and copy entry points
 * fail fatally here, so a subclass must override them.
 */
#include "db/database.h"

#include "db/table.h"
#include "foundation/core/debug.h"

namespace Db {

VANTRIS_IMPLEMENT_CLASS(Db::Database, "DBAS", Core::RefCounted);

Database::Database()
    : isOpen_(false),
      skipUndefinedColumns_(false),
      accessMode_(ReadWriteMode),
      inMemory_(false),
      exclusive_(false),
      tables_(8, 8) {}

Database::~Database() = default;

bool Database::Open() {
    isOpen_ = true;
    // Only Open clears the read failure, so a note stays until the database is opened again.
    readFailure_ = FileFailure::NoFailure;
    readFailureText_ = ::String();
    return true;
}

void Database::Close() {
    for (int32_t i = 0; i < tables_.Size(); ++i) {
        // Passing false detaches each table object but leaves its table in the file.
        tables_[i]->Disconnect(false);
    }
    tables_.Clear();
    isOpen_ = false;
}

bool Database::AttachDatabase(const IO::URI&, const ::String&) { Error("Database::AttachDatabase called!"); }

void Database::DetachDatabase(const ::String&) { Error("Database::DetachDatabase() called!"); }

bool Database::BeginTransaction() { Error("Database::BeginTransaction() called!"); }

bool Database::EndTransaction() { Error("Database::EndTransaction() called!"); }

void Database::CopyToFile(const IO::URI&) { Error("Database::CopyToFile() called!"); }

void Database::AddTable(const RefPtr<Table>& table) {
    tables_.Append(table);
    // The table is appended before it connects, so it is already in the list while CreateTable
    // mode creates it in the file.
    table->Connect(RefPtr<Database>(this), Table::CreateTable, false);
}

void Database::DeleteTable(const ::String& name) {
    const int32_t index = FindTableIndex(name);
    if (index == -1) return;
    // The local reference keeps the table alive until the function returns, even after EraseIndex
    // drops the list's reference.
    RefPtr<Table> table = tables_[index];
    table->Disconnect(true);
    tables_.EraseIndex(index);
}

bool Database::HasTable(const ::String& name) {
    BringTablesInStep();
    return FindTableIndex(name) != -1;
}

RefPtr<Table> Database::GetTableByName(const ::String& name) {
    BringTablesInStep();
    const int32_t index = FindTableIndex(name);
    return index == -1 ? RefPtr<Table>() : tables_[index];
}

void Database::NoteWriteFailure(FileFailure kind, const ::String& text) {
    // Only the first failure is kept: DiskFull followed by Refused leaves DiskFull and its text.
    if (writeFailure_ != FileFailure::NoFailure) return;
    writeFailure_ = kind;
    writeFailureText_ = text;
}

void Database::ClearWriteFailure() {
    writeFailure_ = FileFailure::NoFailure;
    writeFailureText_ = ::String();
}

void Database::NoteReadFailure(FileFailure kind, const ::String& text) {
    // The count rises on every call, even when an earlier failure is already kept.
    readFailureCount_++;
    if (readFailure_ != FileFailure::NoFailure) return;
    readFailure_ = kind;
    readFailureText_ = text;
}

int32_t Database::FindTableIndex(const ::String& name) const {
    for (int32_t i = 0; i < tables_.Size(); ++i) {
        if (tables_[i]->GetName() == name) return i;
    }
    return -1;
}

}  // namespace Db
