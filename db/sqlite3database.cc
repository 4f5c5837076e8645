#include "db/sqlite3database.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include "db/attr/attributes.h"
#include "db/attr/attributedefinition.h"
#include "db/command.h"
#include "db/dbfactory.h"
#include "db/sqlite3command.h"
#include "db/sqlite3table.h"
#include "db/sqlite3vfs.h"
#include "db/table.h"
#include "db/valuetable.h"
#include "foundation/core/debug.h"
#include "foundation/util/variant.h"
#include "io/ioserver.h"
#include "io/win360fswrapper.h"

namespace Db {

VANTRIS_IMPLEMENT_CLASS(Db::Sqlite3Database, "S3DB", Db::Database);

namespace {

bool FileExists(const IO::URI& uri) {
    if (IO::IoServer::HasInstance()) return IO::IoServer::Instance()->FileExists(uri);
    return Win360FSWrapper::FileExists(uri.GetHostAndLocalPath());
}

IO::URI FileUri(const ::String& path) {
    IO::URI uri;
    uri.SetScheme("file");
    uri.SetLocalPath(path);
    return uri;
}

::String Quote(const ::String& text, const char* quote) {
    ::String result(quote);
    ::String body(text);
    ::String doubled(quote);
    doubled.Append(quote);
    body.SubstituteString(::String(quote), doubled);
    result.Append(body);
    result.Append(quote);
    return result;
}

}  // namespace

Sqlite3Database::Sqlite3Database()
    : cacheSize_(2000), tempStore_(1), synchronous_(0), busyTimeout_(100), handle_(nullptr) {}

Sqlite3Database::~Sqlite3Database() {
    // Normally closed by its owner; a database dropped while open still lets go of its file.
    if (handle_) {
        beginCommand_ = nullptr;
        commitCommand_ = nullptr;
        sqlite3_close_v2(handle_);
        handle_ = nullptr;
    }
}

::String Sqlite3Database::QuoteIdentifier(const ::String& name) { return Quote(name, "\""); }

::String Sqlite3Database::QuoteLiteral(const ::String& text) { return Quote(text, "'"); }

RefPtr<Command> Sqlite3Database::NewCommand() const {
    if (DbFactory::HasInstance()) return DbFactory::Instance()->CreateCommand();
    return RefPtr<Command>(Sqlite3Command::Create());
}

bool Sqlite3Database::FailOpen() {
    beginCommand_ = nullptr;
    commitCommand_ = nullptr;
    if (handle_) {
        // v2: a statement still held somewhere cannot keep the failed connection alive.
        sqlite3_close_v2(handle_);
    }
    handle_ = nullptr;
    isOpen_ = false;
    return false;
}

bool Sqlite3Database::Open() {
    Sqlite3Vfs::Setup();
    Database::Open();
    const ::String uriText = uri_.AsString();

    if (!FileExists(uri_)) {
        if (accessMode_ == ReadOnlyMode || accessMode_ == ReadWriteMode) {
            lastError_.Format("Sqlite3Database::Open(): DB file '%s' doesn't exist!\n", uriText.AsCharPtr());
            return FailOpen();
        }
        const IO::URI dir(uriText.ExtractDirName());
        if (!IO::IoServer::HasInstance() || !IO::IoServer::Instance()->CreateDirectory(dir)) {
            lastError_.Format("Sqlite3Database::Open(): Failed to create path for DB file '%s'!\n", uriText.AsCharPtr());
            return FailOpen();
        }
    }

    const ::String path = uri_.LocalPath();
    struct stat info;
    if (!inMemory_ && stat(path.AsCharPtr(), &info) == 0 && !S_ISREG(info.st_mode)) {
        lastError_.Format("Sqlite3Database::Open(): '%s' is no regular file!\n", path.AsCharPtr());
        return FailOpen();
    }
    if (sqlite3_open(inMemory_ ? ":memory:" : path.AsCharPtr(), &handle_) != SQLITE_OK) {
        lastError_ = handle_ ? sqlite3_errmsg(handle_) : "out of memory";
        // The open reads the file's header: a read the file refuses is noted for the caller,
        // who tells the player.
        const FileFailure kind = handle_ ? FileFailureOf(sqlite3_extended_errcode(handle_)) : FileFailure::Other;
        if (kind == FileFailure::DiskError || kind == FileFailure::Damaged) {
            NoteReadFailure(kind, lastError_);
            Warning("Sqlite3Database::Open(): '%s' could not be read: %s\n", path.AsCharPtr(), lastError_.AsCharPtr());
        } else {
            // Told, not shown in a box: the caller knows what the file is to the player and says so.
            Warning("Can't sqlite open. Path: %s . Error: %s\n", path.AsCharPtr(), lastError_.AsCharPtr());
        }
        return FailOpen();
    }
    // Names go into statements as quoted identifiers; SQLite would take a quoted name that
    // is no column for a string literal and answer with that text instead of an error.
    if (sqlite3_busy_timeout(handle_, busyTimeout_) != SQLITE_OK ||
        sqlite3_extended_result_codes(handle_, 1) != SQLITE_OK ||
        sqlite3_db_config(handle_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr) != SQLITE_OK) {
        lastError_ = sqlite3_errmsg(handle_);
        Confirm("%s", lastError_.AsCharPtr());
        return FailOpen();
    }

    RefPtr<Database> self(this);
    {
        RefPtr<Command> command = NewCommand();
        if (exclusive_) command->CompileAndExecute(self, "PRAGMA locking_mode=EXCLUSIVE");
        ::String sql;
        sql.Format("PRAGMA cache_size=%d", cacheSize_);
        command->CompileAndExecute(self, sql);
        // A writable file keeps SQLite's journal synced: a save interrupted by a crash or a
        // killed process is rolled back from the journal at the next open. Only read-only
        // databases skip the syncs.
        const bool sync = synchronous_ != 0 || accessMode_ != ReadOnlyMode;
        command->CompileAndExecute(self, sync ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=OFF");
        command->CompileAndExecute(self, tempStore_ == 1 ? "PRAGMA temp_store=MEMORY" : "PRAGMA temp_store=FILE");
    }
    beginCommand_ = NewCommand();
    beginCommand_->Compile(self, "BEGIN DEFERRED");
    commitCommand_ = NewCommand();
    commitCommand_->Compile(self, "COMMIT");

    if (inMemory_) {
        AttachDatabase(FileUri(path), "fileDB");
        Array<::String> names;
        RefPtr<ValueTable> valueTable = ValueTable::Create();
        RefPtr<Command> command = NewCommand();
        if (command->CompileAndExecute(self, "SELECT name FROM fileDB.sqlite_master WHERE type='table'", valueTable)) {
            for (int32_t row = 0; row < valueTable->GetNumRows(); ++row) {
                const ::String name = QuoteIdentifier(valueTable->GetString(Attr::name, row));
                const ::String sql = "CREATE TABLE " + name + " AS SELECT * FROM fileDB." + name;
                sqlite3_exec(handle_, sql.AsCharPtr(), nullptr, nullptr, nullptr);  // a failing table is passed over
            }
        }
        command = nullptr;
        DetachDatabase("fileDB");
    }

    if (!DiscoverTables()) {
        // Typically a file that is no database or is damaged: named, never fatal.
        const ::String reason = lastError_;
        lastError_.Format("Sqlite3Database::Open(): DB file '%s' cannot be read: %s\n", uriText.AsCharPtr(),
                          reason.AsCharPtr());
        Warning("%s", lastError_.AsCharPtr());
        Database::Close();
        return FailOpen();
    }
    return true;
}

bool Sqlite3Database::ReadTableNames(Array<::String>& names) {
    RefPtr<ValueTable> valueTable = ValueTable::Create();
    RefPtr<Command> command = NewCommand();
    if (!command->CompileAndExecute(RefPtr<Database>(this), "SELECT name FROM sqlite_master WHERE type='table'",
                                    valueTable)) {
        lastError_ = command->GetLastError();
        lastErrorCode_ = command->GetLastErrorCode();
        return false;
    }
    for (int32_t row = 0; row < valueTable->GetNumRows(); ++row) {
        names.Append(valueTable->GetString(Attr::name, row));
    }
    return true;
}

bool Sqlite3Database::DiscoverTables() {
    Array<::String> names;
    if (!ReadTableNames(names)) return false;
    if (names.Size() == 0) return true;
    if (!DbFactory::HasInstance()) {
        Error("Sqlite3Database::Open(): no database factory on this thread!");
    }
    DbFactory* factory = DbFactory::Instance();
    RefPtr<Database> self(this);
    int32_t attributesIndex = -1;
    for (int32_t i = 0; i < names.Size(); ++i) {
        if (names[i] == "_Attributes") {
            attributesIndex = i;
            break;
        }
    }
    // "_Attributes" first: the attributes it declares must exist before any other table
    // reads its layout.
    if (attributesIndex != -1) {
        RefPtr<Table> table = factory->CreateTable();
        table->SetName("_Attributes");
        tables_.Append(table);
        table->Connect(self, Table::ReadTable, skipUndefinedColumns_);
        RegisterDynamicAttributes();
    }
    for (int32_t i = 0; i < names.Size(); ++i) {
        if (i == attributesIndex) continue;
        RefPtr<Table> table = factory->CreateTable();
        table->SetName(names[i]);
        tables_.Append(table);
        table->Connect(self, Table::ReadTable, skipUndefinedColumns_);
    }
    return true;
}

void Sqlite3Database::RegisterDynamicAttributes() {
    RefPtr<ValueTable> valueTable = ValueTable::Create();
    RefPtr<Command> command = NewCommand();
    if (!command->CompileAndExecute(RefPtr<Database>(this),
                                    "SELECT \"AttrName\",\"AttrType\",\"AttrReadWrite\" FROM \"_Attributes\"",
                                    valueTable)) {
        Warning("Sqlite3Database::Open(): cannot read \"_Attributes\" of '%s': %s\n", uri_.AsString().AsCharPtr(),
                command->GetLastError().AsCharPtr());
        return;
    }
    for (int32_t row = 0; row < valueTable->GetNumRows(); ++row) {
        const ::String& name = valueTable->GetString(Attr::AttrName, row);
        if (Attr::AttributeSpec::FindByName(name)) continue;
        ::String typeName = valueTable->GetString(Attr::AttrType, row);
        if (typeName == "vector3" || typeName == "vector4") typeName = "float4";
        const Variant::Type type = Variant::StringToType(typeName);
        const bool readWrite = valueTable->GetBool(Attr::AttrReadWrite, row);
        Attr::RegisterDynamicAttribute(name, FourCC(), Attr::ValueType(type),
                                       readWrite ? Attr::ReadWrite : Attr::ReadOnly);
    }
}

void Sqlite3Database::Close() {
    Database::Close();
    writing_ = false;
    transactionOpen_ = false;
    givenUp_ = false;
    tablesOutOfStep_ = false;
    beginCommand_ = nullptr;
    commitCommand_ = nullptr;
    if (handle_) {
        if (sqlite3_close(handle_) != SQLITE_OK) {
            lastError_ = sqlite3_errmsg(handle_);
            Error("Sqlite3Database::Close(): Failed to close db '%s' with error '%s'\n", uri_.AsString().AsCharPtr(),
                  lastError_.AsCharPtr());
        }
        handle_ = nullptr;
    }
}

bool Sqlite3Database::BeginTransaction() {
    if (!handle_) return false;
    if (transactionOpen_) {
        // One transaction at a time. One that SQLite ended after a refusal is not replaced
        // by a fresh one: what came after the refusal would commit without what came before.
        RefusesStatements();
        lastError_ = givenUp_ ? "the transaction was given up after a refusal: " + giveUpText_
                              : ::String("a transaction is open already");
        return false;
    }
    if (tablesOutOfStep_) {
        // A rollback could not read what the file holds: the table objects may still name
        // tables or columns the rollback undid. They follow the file before anything is
        // written; until they can, nothing is. A read refused here belongs to the write.
        writing_ = true;
        const bool synced = BringTablesInStep();
        writing_ = false;
        if (!synced) {
            // The disk's own words: the player is told why the file could not be read.
            lastError_ = outOfStepText_;
            NoteWriteFailure(FileFailureOf(outOfStepCode_), lastError_);
            return false;
        }
    }
    if (!beginCommand_) beginCommand_ = NewCommand();
    if (!beginCommand_->IsValid()) beginCommand_->Compile(RefPtr<Database>(this), "BEGIN");
    if (beginCommand_->Execute()) {
        writing_ = true;
        transactionOpen_ = true;
        givenUp_ = false;
        return true;
    }
    NoteRefusedWrite(beginCommand_->GetLastErrorCode(), beginCommand_->GetLastError());
    return false;
}

bool Sqlite3Database::EndTransaction() {
    if (!handle_) return false;
    if (transactionOpen_ && RefusesStatements()) {
        // Part of it was refused: none of it is committed.
        lastError_ = giveUpText_;
        RollbackTransaction();
        Warning("Sqlite3Database::EndTransaction(): the transaction on '%s' was given up after a refusal and is "
                "rolled back: %s\n",
                uri_.AsString().AsCharPtr(), lastError_.AsCharPtr());
        return false;
    }
    if (!commitCommand_) commitCommand_ = NewCommand();
    if (!commitCommand_->IsValid()) commitCommand_->Compile(RefPtr<Database>(this), "COMMIT");
    // The commit ends the transaction either way; its own failure is told below.
    transactionOpen_ = false;
    if (commitCommand_->Execute()) {
        writing_ = false;
        return true;
    }
    lastError_ = commitCommand_->GetLastError();
    const int32_t code = commitCommand_->GetLastErrorCode();
    // A sync refused at the commit leaves it open whether the disk holds this save or the
    // last: the journal may be gone already, or be played back at the next open.
    const bool syncRefused = code == SQLITE_IOERR_FSYNC || code == SQLITE_IOERR_DIR_FSYNC;
    if (syncRefused) {
        NoteWriteFailure(FileFailure::NotSynced, lastError_);
    } else {
        NoteRefusedWrite(code, lastError_);
    }
    // Left open, the failed transaction would hold its locks and its half-written changes
    // would be committed by the next successful COMMIT.
    RollbackTransaction();
    Warning("Sqlite3Database::EndTransaction(): commit to '%s' failed, transaction rolled back: %s\n",
            uri_.AsString().AsCharPtr(), lastError_.AsCharPtr());
    return false;
}

void Sqlite3Database::NoteRefusedWrite(int32_t resultCode, const ::String& text) {
    if (transactionOpen_) GiveUp(resultCode, text);
    NoteWriteFailure(FileFailureOf(resultCode), text);
}

void Sqlite3Database::NoteFailedStatement(int32_t resultCode, const ::String& text) {
    if (!transactionOpen_ || givenUp_) return;
    const FileFailure kind = FileFailureOf(resultCode);
    if (kind != FileFailure::Other || !InTransaction()) GiveUp(resultCode, text);
}

bool Sqlite3Database::RefusesStatements() {
    if (!transactionOpen_) return false;
    if (!givenUp_ && !InTransaction()) {
        GiveUp(SQLITE_ABORT, "the transaction was ended by the database library after an error");
    }
    return givenUp_;
}

void Sqlite3Database::GiveUp(int32_t resultCode, const ::String& text) {
    if (givenUp_) return;
    givenUp_ = true;
    giveUpCode_ = resultCode;
    giveUpText_ = text;
    NoteWriteFailure(FileFailureOf(resultCode), text);
    Warning("Sqlite3Database: the transaction on '%s' is given up: %s; nothing more of it is written.\n",
            uri_.AsString().AsCharPtr(), text.AsCharPtr());
}

Database::FileFailure Sqlite3Database::FileFailureOf(int32_t resultCode) {
    switch (resultCode & 0xFF) {  // the primary code is the low byte of an extended one
        case SQLITE_FULL: return FileFailure::DiskFull;
        case SQLITE_CONSTRAINT: return FileFailure::Refused;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
        case SQLITE_AUTH: return FileFailure::ReadOnly;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return FileFailure::Busy;
        case SQLITE_IOERR: return FileFailure::DiskError;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return FileFailure::Damaged;
        default: return FileFailure::Other;
    }
}

bool Sqlite3Database::InTransaction() const { return handle_ != nullptr && sqlite3_get_autocommit(handle_) == 0; }

void Sqlite3Database::RollbackTransaction() {
    if (!handle_) return;
    if (InTransaction()) sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
    transactionOpen_ = false;
    givenUp_ = false;
    // Still part of the write given up, also when it is rolled back a second time.
    writing_ = true;
    SyncTablesWithFile();
    writing_ = false;
}

bool Sqlite3Database::SyncTablesWithFile() {
    tablesOutOfStep_ = false;
    Array<::String> names;
    if (!ReadTableNames(names)) {
        NoteTablesOutOfStep(lastErrorCode_, lastError_);
        return false;
    }
    for (int32_t i = tables_.Size() - 1; i >= 0; i--) {
        const RefPtr<Table> table = tables_[i];
        if (names.FindIndex(table->GetName()) == -1) {
            // Created by the undone transaction: gone from the file, gone from the list.
            table->Disconnect(false);
            tables_.EraseIndex(i);
        } else if (table->IsA(Sqlite3Table::RTTI)) {
            static_cast<Sqlite3Table*>(table.Get())->SyncColumnsWithFile();
        }
    }
    RefPtr<Database> self(this);
    for (int32_t i = 0; i < names.Size(); i++) {
        if (FindTableIndex(names[i]) != -1) continue;
        // Dropped by the undone transaction: back in the file, so back in the list.
        RefPtr<Table> table = DbFactory::Instance()->CreateTable();
        table->SetName(names[i]);
        tables_.Append(table);
        table->Connect(self, Table::ReadTable, true);
    }
    return !tablesOutOfStep_;
}

bool Sqlite3Database::BringTablesInStep() {
    if (!tablesOutOfStep_) return true;
    const int64_t failures = readFailureCount_;
    if (SyncTablesWithFile()) return true;
    // A reader's read (a query, a look-up of a table) that the file refused: told as any
    // refused read, unless the refused statement has noted it already.
    if (!writing_ && readFailureCount_ == failures) NoteReadFailure(FileFailureOf(outOfStepCode_), outOfStepText_);
    return false;
}

void Sqlite3Database::NoteRefusedQuery(int32_t resultCode, const ::String& text) {
    if (writing_) {
        NoteRefusedWrite(resultCode, text);
    } else {
        NoteReadFailure(FileFailureOf(resultCode), text);
    }
}

void Sqlite3Database::NoteTablesOutOfStep(int32_t resultCode, const ::String& text) {
    if (tablesOutOfStep_) return;
    tablesOutOfStep_ = true;
    outOfStepCode_ = resultCode;
    outOfStepText_ = text;
    Warning("Sqlite3Database: the tables of '%s' could not be read (%s); they are read again before the next "
            "transaction, query or look-up of a table.\n",
            uri_.AsString().AsCharPtr(), text.AsCharPtr());
}

bool Sqlite3Database::AttachDatabase(const IO::URI& file, const ::String& alias) {
    if (!FileExists(file)) {
        Error("Sqlite3Database::AttachDatabase: file '%s' doesn't exist!", file.AsString().AsCharPtr());
    }
    // Engine paths are UTF-8 already, as SQLite expects: the path goes in unconverted so
    // that every route names the same file. The file name and alias are string literals.
    const ::String sql = "ATTACH DATABASE " + QuoteLiteral(file.GetTail()) + " AS " + QuoteLiteral(alias);
    RefPtr<Command> command = NewCommand();
    if (!command->CompileAndExecute(RefPtr<Database>(this), sql)) {
        Error("Sqlite3Database::AttachDatabase(%s, %s) failed with sqlite error: %s", file.AsString().AsCharPtr(),
              alias.AsCharPtr(), command->GetLastError().AsCharPtr());
    }
    return true;
}

void Sqlite3Database::DetachDatabase(const ::String& alias) {
    const ::String sql = "DETACH DATABASE " + QuoteLiteral(alias);
    RefPtr<Command> command = NewCommand();
    if (!command->CompileAndExecute(RefPtr<Database>(this), sql)) {
        Error("Sqlite3Database::DetachDatabase(%s, %s) failed with sqlite error: %s", uri_.AsString().AsCharPtr(),
              alias.AsCharPtr(), command->GetLastError().AsCharPtr());
    }
}

void Sqlite3Database::CopyToFile(const IO::URI& file) {
    AttachDatabase(IO::URI(file.AsString()), "fileDB");
    Array<::String> names;
    if (ReadTableNames(names)) {
        // One transaction: a copy interrupted half-way leaves the target as it was.
        sqlite3_exec(handle_, "BEGIN", nullptr, nullptr, nullptr);
        for (int32_t i = 0; i < names.Size(); ++i) {
            const ::String name = QuoteIdentifier(names[i]);
            const ::String sql = "CREATE TABLE fileDB." + name + " AS SELECT * FROM main." + name;
            sqlite3_exec(handle_, sql.AsCharPtr(), nullptr, nullptr, nullptr);  // existing tables are passed over
        }
        if (sqlite3_exec(handle_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            Warning("Sqlite3Database::CopyToFile(): copy into '%s' failed: %s\n", file.AsString().AsCharPtr(),
                    sqlite3_errmsg(handle_));
            if (!sqlite3_get_autocommit(handle_)) sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    DetachDatabase("fileDB");
}

}  // namespace Db
