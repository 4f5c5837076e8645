// Db::Sqlite3Database: a database file opened through SQLite (whose file access is the
// engine's VFS). Opening applies the connection settings, prepares the transaction
// statements, optionally loads the file into memory, registers the dynamic attributes of
// the "_Attributes" table and connects a table object for every table of the file.
#pragma once

#include <cstdint>

#include "db/database.h"

struct sqlite3;

namespace Db {

class Command;

class Sqlite3Database : public Database {
    VANTRIS_DECLARE_CLASS(Sqlite3Database)

    Sqlite3Database();
    ~Sqlite3Database() override;

    /// False with the reason in the last error text; the database stays closed.
    bool Open() override;
    void Close() override;
    bool AttachDatabase(const IO::URI& file, const ::String& alias) override;
    void DetachDatabase(const ::String& alias) override;
    /// False (nothing begun) also while a transaction begun here was given up and not yet
    /// rolled back: a writer must not start a transaction of its own in a broken save. And
    /// while the table objects are out of step with the file and it still cannot be read
    /// (noted as a refused write).
    bool BeginTransaction() override;
    /// A commit that fails rolls the transaction back, so no half-written save can be
    /// committed by a later transaction. A transaction given up is rolled back, never
    /// committed. A commit refused at a sync is noted as FileFailure::NotSynced.
    bool EndTransaction() override;
    void CopyToFile(const IO::URI& file) override;

    bool InTransaction() const override;
    /// Rolls the transaction back (unless SQLite has already done so after an error) and
    /// brings the table objects back in line with the file, since the rollback undid CREATE,
    /// DROP and ALTER TABLE as well (SyncTablesWithFile).
    void RollbackTransaction() override;
    /// Tables the file no longer holds leave the table list, tables it holds again (a drop
    /// that was undone) join it, and every table's columns are marked committed exactly
    /// when the file holds them. False when the file could not be read (a disk error, a
    /// journal that cannot be played back yet): the table objects are then out of step
    /// with the file, and they are brought in line before the next transaction, query or
    /// look-up of a table (BringTablesInStep).
    bool SyncTablesWithFile();
    /// A table object could not read what the file holds after a rollback (the first
    /// reason is kept); cleared by the next SyncTablesWithFile that reads the file whole.
    void NoteTablesOutOfStep(int32_t resultCode, const ::String& text);
    /// Reads the file again when the table objects are out of step with it; false while
    /// it still cannot be read. Outside a write that refusal is a reader's and is noted as
    /// a refused read with the disk's reason (BeginTransaction notes it as a refused write).
    bool BringTablesInStep() override;
    /// A query the file could not answer although no statement of it was refused (its
    /// table is no longer in the file): noted as a refused read; inside a write it is the
    /// write's, and the transaction is given up.
    void NoteRefusedQuery(int32_t resultCode, const ::String& text);

    /// Notes a refused write (NoteWriteFailure) from the library's result code and text;
    /// inside a transaction begun here, the transaction is given up.
    void NoteRefusedWrite(int32_t resultCode, const ::String& text);
    /// A statement failed: inside a transaction begun here, a refusal of the file (a write,
    /// or a read the write needed) or a transaction SQLite ended by itself gives the
    /// transaction up. A plain SQL error leaves it to the caller.
    void NoteFailedStatement(int32_t resultCode, const ::String& text);
    /// Whether statements are refused: a transaction begun here is open and was given up
    /// after a refusal, or SQLite has ended it by itself. Until the caller rolls back, no
    /// statement runs, so nothing written after the refusal reaches the file, and no later
    /// write commits on its own. Notes the give-up when SQLite ended the transaction.
    bool RefusesStatements();
    /// The result code and text a refused statement answers with (the first refusal's).
    int32_t GetGiveUpCode() const { return giveUpCode_; }
    const ::String& GetGiveUpText() const { return giveUpText_; }
    /// The kind of refusal an (extended) result code of the library stands for.
    static FileFailure FileFailureOf(int32_t resultCode);

    /// Between a BeginTransaction and its EndTransaction, and while RollbackTransaction
    /// brings the table objects back in line: a read refused then belongs to the write,
    /// which the writer reports as refused, and is no refused read of the game.
    bool IsWriting() const { return writing_; }

    /// The connection; null while closed. Commands prepare their statements on it.
    sqlite3* GetHandle() const { return handle_; }

    /// An SQL identifier in double quotes with embedded quotes doubled.
    static ::String QuoteIdentifier(const ::String& name);
    /// An SQL string literal in single quotes with embedded quotes doubled.
    static ::String QuoteLiteral(const ::String& text);

private:
    /// Ends a failed Open: connection closed and cleared, open flag cleared.
    bool FailOpen();
    RefPtr<Command> NewCommand() const;
    /// The names of the tables of the main schema, in catalogue order; false when the
    /// catalogue cannot be read (a damaged file).
    bool ReadTableNames(Array<::String>& names);
    bool DiscoverTables();
    void RegisterDynamicAttributes();

    int32_t cacheSize_;
    int32_t tempStore_;
    int32_t synchronous_;
    int32_t busyTimeout_;
    sqlite3* handle_;
    RefPtr<Command> beginCommand_;
    RefPtr<Command> commitCommand_;
    bool writing_ = false;
    /// A transaction begun by BeginTransaction and not yet committed or rolled back.
    bool transactionOpen_ = false;
    /// That transaction was given up; cleared by the rollback.
    bool givenUp_ = false;
    int32_t giveUpCode_ = 0;
    ::String giveUpText_;
    /// The library's code of the last error kept in lastError_ by a read of the catalogue.
    int32_t lastErrorCode_ = 0;
    /// A rollback could not bring the table objects in line with the file (and why).
    bool tablesOutOfStep_ = false;
    int32_t outOfStepCode_ = 0;
    ::String outOfStepText_;

    /// Gives the open transaction up (the first reason is kept) and notes the write failure.
    void GiveUp(int32_t resultCode, const ::String& text);
};

}  // namespace Db

VANTRIS_REGISTER_CLASS(Db::Sqlite3Database);
