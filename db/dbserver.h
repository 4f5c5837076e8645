// Db::DbServer: the one place that knows which database files the game uses and how they
// are opened. Owns the thread's database factory and the static (content), game (world
// state) and statistic databases; makes a new world file from the template, stamps it with
// the build's version text, and checks a saved world before it is used (busy, damaged, of
// another build) and keeps one that cannot be used under a name of its own.
// One per thread that uses databases (the main thread).
#pragma once

#include <string>

#include "foundation/core/rttimacros.h"
#include "foundation/core/singleton.h"
#include "foundation/util/array.h"
#include "foundation/util/string.h"
#include "io/ioserver.h"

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

    /// Paths are engine URIs (assigns allowed). A read the disk refuses while the content
    /// is opened is no fault of the program: the content is opened once more, and when the
    /// disk refuses a read again, false, no static database, and GetRefusedStaticDatabase
    /// says why. Any other failure (a missing file, no database) is fatal.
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
        Unreadable,      // the disk refused a read of it (an I/O error): neither damage nor another build
    };
    struct WorldCheck {
        WorldState state = WorldState::Missing;
        ::String reason;  // for the player: what was found and how
        bool diskFull = false;   // unwritable because the disk has no room left
        bool diskError = false;  // unwritable because the disk reported an error on a write
    };
    /// The one check of a saved world before it is used. Never fatal, whatever the file
    /// holds: it takes the write lock (so a world held by another process is found busy
    /// and never taken for damaged), runs SQLite's quick_check, reads every row of every
    /// table, checks the attribute declarations and the tables' columns as the loaders
    /// will meet them, that the tables the game saves into take its writes (no trigger,
    /// no view in place of one), and finally the build stamp. The file's content is left as
    /// it is, but a journal or log beside it is played back (the whole file is then checked)
    /// and a world in write-ahead-log mode is returned to the rollback journal; the game
    /// database is closed. A read the disk refuses makes the world Unreadable, never
    /// damaged: the check is then run once more, and a second refusal is the answer. So is
    /// a write the disk refuses with an error (diskError), which is no lack of permission.
    WorldCheck InspectGameDatabase(const ::String& worldPath);
    /// Whether InspectGameDatabase finds the world usable.
    bool CheckGameDatabaseVersion(const ::String& worldPath);
    /// Keeps a world file that is not used any more (another build's, or damaged) under a
    /// new name beside it (GetSetAsidePath), together with its journal or log, instead of
    /// deleting it: renamed, so it needs no room on the disk. Returns the name it is kept
    /// under; empty when it could not be kept (the world file is then left where it is).
    ::String SetAsideGameDatabase(const ::String& worldPath, const char* kind);
    /// A file of a world that a move left neither where it was nor with the others.
    struct MisplacedFile {
        ::String name;  // its name before the move
        ::String at;    // where it lies now
    };
    /// What MoveWithJournal did: the world with its journal or log moved whole, or put
    /// back whole where it was (`failure` says what was refused), or, when a rename back was
    /// refused too, which files lie where.
    struct MoveOutcome {
        bool moved = false;
        ::String failure;                // the rename that was refused (local names)
        Array<MisplacedFile> misplaced;  // empty unless files of the world are split
    };
    /// The outcome of the last SetAsideGameDatabase that found a world to move.
    const MoveOutcome& GetLastSetAside() const { return lastSetAside_; }
    /// Puts a world kept by SetAsideGameDatabase back in the world's place (which must be
    /// free: nothing is overwritten), with its journal or log: the journal first, so that
    /// no world stands at the place it is opened from without its journal.
    MoveOutcome PutBackGameDatabase(const ::String& keptPath, const ::String& worldPath);
    /// What a start or a set-aside ended part-way (the process killed) left beside a world
    /// that is missing. FinishInterruptedSetAside moves a journal or log found at the world's
    /// place beside the newest kept copy when that copy has none (a set-aside renames the
    /// world first, then its journal; a put-back the journal first): the move it belongs to
    /// is finished.
    struct LeftBeside {
        ::String journal;       // the journal or log that lay at the world's place: where it is now
        bool journalStays = false;  // it could not be moved beside its copy: still at the world's place
        ::String kept;          // the newest copy kept beside the world, of any kind
        ::String asFound;       // the world as found by a start that was ended while setting it aside
    };
    LeftBeside FinishInterruptedSetAside(const ::String& worldPath);
    struct KeptCopy {
        bool needed = false;  // a journal or log lies beside the world
        ::String path;        // where the copy is; empty when none was needed or made
        bool readRefused = false;  // none made: the disk refused a read of the world or its journal, twice
    };
    /// SQLite plays a journal or write-ahead log that it finds beside a world into it when
    /// the world is opened, and cannot tell whether that file belongs to this world. Before
    /// the first open, a world with one beside it is copied as found, the journal or log
    /// with it, to GetSetAsidePath(worldPath, SetAsideKind::AsFound); the world itself is untouched.
    /// A read the disk refuses during the copy is read once more (the copy made again).
    /// Where an earlier start made such a copy with the same journal or log (it ended once
    /// SQLite had played them back, before it deleted them), the earliest of them is the
    /// world as found, and no other copy is made. Where no journal or log lies beside the
    /// world, but the world is exactly such a copy with its journal played back (a start was
    /// ended after SQLite had played the journal back and deleted it, before it set the world
    /// aside), that copy is named (`needed` stays false).
    KeptCopy KeepWorldAsFound(const ::String& worldPath);
    /// Deletes a copy made by KeepWorldAsFound, with its journal or log; an earlier start's
    /// copy only when the last inspection found the world usable.
    void DiscardWorldCopy(const ::String& copyPath);
    /// A name for a set-aside copy that no file has yet: worldPath + "." + kind + "-" +
    /// the local date and time as YYYYMMDD-HHMMSS, followed by "-2", "-3" ... when taken.
    static ::String GetSetAsidePath(const ::String& worldPath, const char* kind);
    /// The files SQLite keeps beside a database, by the suffix of their names, that hold
    /// changes belonging to it (its rollback journal and its write-ahead log): they move,
    /// are copied and are deleted with it.
    static constexpr const char* CarriedFiles[] = {"-journal", "-wal"};
    /// The kinds of set-aside copies, as their names hold them.
    struct SetAsideKind {
        static constexpr const char* AsFound = "as-found";        // copied before a journal is played back
        static constexpr const char* Replaced = "replaced";       // a saved game a new game took the place of
        static constexpr const char* Damaged = "damaged";         // found damaged
        static constexpr const char* OldVersion = "old-version";  // of another build
    };
    /// What the name of a set-aside copy tells.
    struct SetAsideName {
        std::string kind;   // one of SetAsideKind
        std::string stamp;  // "YYYYMMDD-HHMMSS"
        long number = 1;    // the n of a "-n" after the stamp; 1 without one
        /// Whether this copy was set aside before `other`.
        bool operator<(const SetAsideName& other) const;
    };
    /// Whether `fileName` (no folder) is a name GetSetAsidePath makes for a world file named
    /// `worldName`, of one of the kinds; sets `parsed` then. A journal or log beside such a
    /// copy is not one.
    static bool ParseSetAsideName(const std::string& worldName, const std::string& fileName, SetAsideName& parsed);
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
    /// The content whose open the disk refused a read to, twice (closed; its read failure
    /// says why), until the next OpenStaticDatabase; null otherwise.
    const RefPtr<Database>& GetRefusedStaticDatabase() const { return refusedStaticDatabase_; }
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
    /// InspectGameDatabase's work. `lookAgain`: the finding may come from a read the disk
    /// refused without saying so, and a second look tells.
    WorldCheck InspectWorld(const ::String& worldPath, bool& lookAgain);
    /// Usable, or OtherBuild when the world lacks a level object table of the template.
    WorldCheck FindTablesOfThisBuild(Database& world, const Array<::String>& gameTables) const;
    /// The tables of the template, which every world has and the game saves into.
    Array<::String> TemplateTableNames() const;
    /// Deletes the file and the SQLite journal, log and log index beside it, where they exist.
    bool DeleteWithJournal(const ::String& path);
    /// Copies the file, and its journal or log where it has one, to the target's names;
    /// `refusal`, when given, says which side refused a failed copy.
    bool CopyWithJournal(const ::String& sourcePath, const ::String& targetPath,
                         IO::IoServer::CopyRefusal* refusal = nullptr);
    /// Which file of a world MoveWithJournal renames first.
    enum class MoveOrder {
        WorldFirst,    // away from the place the world is opened from: a journal left there alone is found
        JournalFirst,  // into that place: a world never stands there without its journal
    };
    /// Renames the file, and its journal or log where it has one, to the target's names (a
    /// free name: nothing is overwritten), each rename checked and synced; all of them, or
    /// none: the renames done are undone, and where one of those is refused too the outcome
    /// lists the files that lie apart.
    MoveOutcome MoveWithJournal(const ::String& sourcePath, const ::String& targetPath, MoveOrder order);

    bool inMemory_;
    RefPtr<DbFactory> factory_;
    RefPtr<Database> staticDatabase_;
    RefPtr<Database> gameDatabase_;
    RefPtr<Database> statisticDatabase_;
    RefPtr<Database> refusedGameDatabase_;
    RefPtr<Database> refusedStaticDatabase_;
    ::String versionStamp_;
    int64_t worldFileChanges_ = 0;
    WorldState lastInspection_ = WorldState::Missing;
    ::String earlierAsFound_;  // the earlier start's copy KeepWorldAsFound named last
    MoveOutcome lastSetAside_;
    ::String gameDatabaseKey_;
};

}  // namespace Db
