// Db::DbServer: the one place that knows which database files the game uses and how they
// are opened. Owns the thread's database factory and the static (content), game (world
// state) and statistic databases; makes a new world file from the template, stamps it with
// the build's version text, and checks a saved world before it is used (busy, damaged, of
// another build) and keeps one that cannot be used under a name of its own.
// One per thread that uses databases (the main thread).
#pragma once

#include "foundation/core/rttimacros.h"
#include "foundation/core/singleton.h"
#include "foundation/util/array.h"
#include "foundation/util/string.h"

namespace Db {

class Database;
class DbFactory;

class DbServer : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(DbServer)
    VANTRIS_DECLARE_SINGLETON(DbServer)

public:
    /// Becomes the thread's database server; creates the SQLite database factory.
    DbServer();
    /// Closes the databases that are still open, then releases the factory and them.
    ~DbServer() override;

    /// Paths are engine URIs (assigns allowed). A database that cannot be opened is fatal.
    bool OpenStaticDatabase(const ::String& path);
    /// A game database that is still open is closed first. A file that refuses a read at
    /// the open is not fatal: false, no game database, and GetRefusedGameDatabase says why.
    bool OpenGameDatabase(const ::String& path);
    /// Opens folder + "/statistic.db4", copied from "export:db/statistic.db4" when missing.
    bool OpenStatisticDatabase(const ::String& folder);
    void CloseStaticDatabase();
    void CloseGameDatabase();
    /// Closes the game database, then the static database (those that are open).
    void CloseDatabases();

    /// Makes a fresh world file from "export:db/game.db4", opens it as the game database
    /// and stamps it. False (reported) when the old world file cannot be deleted.
    bool NewGameDatabase(const ::String& profileFolder, const ::String& worldPath);
    /// Makes the game database's "_Version_" table hold exactly one row: the stamp.
    bool WriteVersionTable();
    /// What InspectGameDatabase found out about a saved world.
    enum class WorldState {
        Usable,          // sound, of this build, and this process could lock it for writing
        Missing,         // no file at the path
        NotRegularFile,  // a folder, FIFO, device or the like stands at the path
        Busy,            // another process holds a lock on it
        Unwritable,      // it, its journal or its folder cannot be written by this process
        Damaged,         // not a database, damaged pages or rows, or content no load can use
        OtherBuild,      // readable, but without this build's stamp
    };
    struct WorldCheck {
        WorldState state = WorldState::Missing;
        ::String reason;  // for the player: what was found and how
        bool diskFull = false;  // unwritable because the disk has no room left
    };
    /// The one check of a saved world before it is used. Never fatal, whatever the file
    /// holds: it takes the write lock (so a world held by another process is found busy
    /// and never taken for damaged), runs SQLite's quick_check, reads every row of every
    /// table, checks the attribute declarations and the tables' columns as the loaders
    /// will meet them, that the tables the game saves into take its writes (no trigger,
    /// no view in place of one), and finally the build stamp. The file's content is left as
    /// it is, but a journal or log beside it is played back (the whole file is then checked)
    /// and a world in write-ahead-log mode is returned to the rollback journal; the game
    /// database is closed.
    WorldCheck InspectGameDatabase(const ::String& worldPath);
    /// Whether InspectGameDatabase finds the world usable.
    bool CheckGameDatabaseVersion(const ::String& worldPath);
    /// Keeps a world file that is not used any more (another build's, or damaged) under a
    /// new name beside it (GetSetAsidePath), together with its journal or log, instead of
    /// deleting it: renamed, so it needs no room on the disk. Returns the name it is kept
    /// under; empty when it could not be kept (the world file is then left where it is).
    ::String SetAsideGameDatabase(const ::String& worldPath, const char* kind);
    struct KeptCopy {
        bool needed = false;  // a journal or log lies beside the world
        ::String path;        // where the copy is; empty when none was needed or made
    };
    /// SQLite plays a journal or write-ahead log that it finds beside a world into it when
    /// the world is opened, and cannot tell whether that file belongs to this world. Before
    /// the first open, a world with one beside it is copied as found, the journal or log
    /// with it, to GetSetAsidePath(worldPath, "as-found"); the world itself is untouched.
    /// Where an earlier start made such a copy with the same journal or log (it ended once
    /// SQLite had played them back, before it deleted them), the earliest of them is the
    /// world as found, and no other copy is made.
    KeptCopy KeepWorldAsFound(const ::String& worldPath);
    /// Deletes a copy made by KeepWorldAsFound, with its journal or log; an earlier start's
    /// copy only when the last inspection found the world usable.
    void DiscardWorldCopy(const ::String& copyPath);
    /// A name for a set-aside copy that no file has yet: worldPath + "." + kind + "-" +
    /// the local date and time as YYYYMMDD-HHMMSS, followed by "-2", "-3" ... when taken.
    static ::String GetSetAsidePath(const ::String& worldPath, const char* kind);
    bool ReopenGameDatabase(const ::String& worldPath);
    /// True only for an existing file.
    bool DatabaseFileExists(const ::String& path) const;
    void DeleteGameDatabase(const ::String& worldPath);
    bool RestoreGameDatabase(const ::String& folder, const ::String& worldPath, const ::String& sourcePath);
    bool CopyDatabaseFile(const ::String& folder, const ::String& sourcePath, const ::String& targetPath);

    const RefPtr<Database>& GetStaticDatabase() const { return staticDatabase_; }
    const RefPtr<Database>& GetGameDatabase() const { return gameDatabase_; }
    const RefPtr<Database>& GetStatisticDatabase() const { return statisticDatabase_; }
    /// The game database whose open the file refused a read to (closed; its read failure
    /// says why), until the next OpenGameDatabase; null otherwise.
    const RefPtr<Database>& GetRefusedGameDatabase() const { return refusedGameDatabase_; }
    bool HasStaticDatabase() const { return staticDatabase_.IsValid(); }
    bool HasGameDatabase() const { return gameDatabase_.IsValid(); }
    void SetInMemory(bool inMemory) { inMemory_ = inMemory; }
    bool IsInMemory() const { return inMemory_; }
    const ::String& GetVersionStamp() const { return versionStamp_; }
    /// Names the world that the game database holds: its file, and how many world files
    /// this server has made, replaced or removed before it was opened (a new game at the
    /// same path is another world). Empty while no game database is open. Changes kept in
    /// memory for one world must never be written into another.
    ::String GetGameDatabaseKey() const;

private:
    /// A database from the factory, configured as the server opens every database.
    RefPtr<Database> CreateConfiguredDatabase(const ::String& path, int32_t accessMode) const;
    /// InspectGameDatabase's work.
    WorldCheck InspectWorld(const ::String& worldPath);
    /// Usable, or OtherBuild when the world lacks a level object table of the template.
    WorldCheck FindTablesOfThisBuild(const Database& world, const Array<::String>& gameTables) const;
    /// The tables of the template, which every world has and the game saves into.
    Array<::String> TemplateTableNames() const;
    /// Deletes the file and the SQLite journal, log and log index beside it, where they exist.
    bool DeleteWithJournal(const ::String& path);
    /// Copies the file, and its journal or log where it has one, to the target's names.
    bool CopyWithJournal(const ::String& sourcePath, const ::String& targetPath);
    /// Renames the file, and its journal or log where it has one, to the target's names (a
    /// free name); all of them or, reported false, none.
    bool MoveWithJournal(const ::String& sourcePath, const ::String& targetPath);

    bool inMemory_;
    RefPtr<DbFactory> factory_;
    RefPtr<Database> staticDatabase_;
    RefPtr<Database> gameDatabase_;
    RefPtr<Database> statisticDatabase_;
    RefPtr<Database> refusedGameDatabase_;
    ::String versionStamp_;
    int64_t worldFileChanges_ = 0;
    WorldState lastInspection_ = WorldState::Missing;
    ::String earlierAsFound_;  // the earlier start's copy KeepWorldAsFound named last
    ::String gameDatabaseKey_;
};

}  // namespace Db
