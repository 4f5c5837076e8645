// Db::Database: one database file as the game sees it: its URI, how it is opened, its
// connection state and the list of its table objects. Abstract in use: Db::Sqlite3Database
// does the work. Created by the database factory and opened by the database server.
#pragma once

#include <cstdint>

#include "foundation/core/rttimacros.h"
#include "foundation/util/array.h"
#include "foundation/util/string.h"
#include "io/uri.h"

namespace Db {

class Table;

class Database : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Database)

    enum AccessMode : int32_t {
        ReadOnlyMode = 0,
        ReadWriteMode = 1,
        // A missing file (and its folders) is created.
        CreateMode = 2,
    };

    /// Why the file refused a write or a read, in the terms the player is told.
    enum class FileFailure : int32_t {
        NoFailure,  // nothing refused ("None" is a macro of X11)
        DiskFull,   // no room left on the disk
        Refused,    // the file itself refuses the change (a constraint or trigger)
        ReadOnly,   // the file or its folder cannot be written
        Busy,       // another connection holds the file
        DiskError,  // the disk reported an input/output error
        Damaged,    // the file is no database or is damaged
        NotSynced,  // a commit whose sync the disk refused: the save may not have reached it
        Other,
    };

    Database();
    ~Database() override;

    /// Sets the open flag and clears the read failure noted; subclasses open the connection.
    virtual bool Open();
    /// Disconnects every table (keeping it in the file), empties the list, clears the flag.
    virtual void Close();
    virtual bool AttachDatabase(const IO::URI& file, const ::String& alias);
    virtual void DetachDatabase(const ::String& alias);
    virtual bool BeginTransaction();
    virtual bool EndTransaction();
    /// Appends the table and connects it in create mode: the table is created in the file.
    virtual void AddTable(const RefPtr<Table>& table);
    /// Drops the named table from the file and removes it from the list.
    virtual void DeleteTable(const ::String& name);
    /// Copies every table into an existing database file.
    virtual void CopyToFile(const IO::URI& file);
    virtual void Reserved1(int32_t) {}
    virtual void Reserved2() {}
    /// Whether a transaction is open on the connection (none without one).
    virtual bool InTransaction() const { return false; }
    /// Ends a transaction whose changes must not be kept, and brings the table objects back
    /// in line with the file; nothing to do without a transaction.
    virtual void RollbackTransaction() {}

    void SetURI(const IO::URI& uri) { uri_ = uri; }
    const IO::URI& GetURI() const { return uri_; }
    void SetAccessMode(int32_t mode) { accessMode_ = mode; }
    int32_t GetAccessMode() const { return accessMode_; }
    void SetInMemory(bool inMemory) { inMemory_ = inMemory; }
    bool IsInMemory() const { return inMemory_; }
    void SetExclusive(bool exclusive) { exclusive_ = exclusive; }
    bool IsExclusive() const { return exclusive_; }
    void SetSkipUndefinedColumns(bool skip) { skipUndefinedColumns_ = skip; }
    bool GetSkipUndefinedColumns() const { return skipUndefinedColumns_; }
    void SetLastError(const ::String& text) { lastError_ = text; }
    const ::String& GetLastError() const { return lastError_; }
    bool IsOpen() const { return isOpen_; }

    /// Keeps the first write the file refused since ClearWriteFailure (a later one is
    /// mostly a consequence of the first): its kind and the library's text.
    void NoteWriteFailure(FileFailure kind, const ::String& text);
    void ClearWriteFailure();
    FileFailure GetWriteFailure() const { return writeFailure_; }
    const ::String& GetWriteFailureText() const { return writeFailureText_; }

    /// A read the file refused (a disk error, a journal that cannot be played back, a
    /// damaged page): keeps the first since the database was opened and counts every one.
    /// The note stays until the next open: what was read since is not the whole file.
    void NoteReadFailure(FileFailure kind, const ::String& text);
    FileFailure GetReadFailure() const { return readFailure_; }
    const ::String& GetReadFailureText() const { return readFailureText_; }
    /// Refused reads since the database was created; a reader compares it around its query.
    int64_t GetReadFailureCount() const { return readFailureCount_; }

    /// Brings the table objects in step with the file where a rollback could not read it
    /// (Db::Sqlite3Database); false while the file still cannot be read. Nothing to do here.
    virtual bool BringTablesInStep() { return true; }

    // Names compare byte for byte; the first match in list order wins. HasTable and
    // GetTableByName follow the file: they bring the table objects in step first. While
    // the file cannot be read they answer from the list as it stands, and the refused read
    // is noted (NoteReadFailure), so the caller's query answers as refused too.
    bool HasTable(const ::String& name);
    /// The named table; null when the list has none of that name.
    RefPtr<Table> GetTableByName(const ::String& name);
    /// The list as it stands.
    int32_t FindTableIndex(const ::String& name) const;
    int32_t GetNumTables() const { return tables_.Size(); }
    const RefPtr<Table>& GetTableAt(int32_t index) const { return tables_[index]; }

protected:
    bool isOpen_;
    bool skipUndefinedColumns_;
    IO::URI uri_;
    ::String lastError_;
    int32_t accessMode_;
    bool inMemory_;
    bool exclusive_;
    Array<RefPtr<Table>> tables_;
    FileFailure writeFailure_ = FileFailure::NoFailure;
    ::String writeFailureText_;
    FileFailure readFailure_ = FileFailure::NoFailure;
    ::String readFailureText_;
    int64_t readFailureCount_ = 0;
};

}  // namespace Db

VANTRIS_REGISTER_CLASS(Db::Database);
