#include "db/dbserver.h"

#include <dirent.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "db/attr/attributes.h"
#include "db/column.h"
#include "db/database.h"
#include "db/dbfactory.h"
#include "db/journalplayback.h"
#include "db/reader.h"
#include "db/sqlite3factory.h"
#include "db/sqlite3vfs.h"
#include "db/table.h"
#include "db/valuetable.h"
#include "db/writer.h"
#include "foundation/core/debug.h"
#include "io/fileatpath.h"
#include "io/ioserver.h"
#include "io/uri.h"

namespace Db {

VANTRIS_IMPLEMENT_CLASS(Db::DbServer, "DBSV", Core::RefCounted);
VANTRIS_IMPLEMENT_SINGLETON(Db::DbServer);

namespace {

const char* const GameTemplatePath = "export:db/game.db4";
const char* const StatisticTemplatePath = "export:db/statistic.db4";
const char* const VersionTableName = "_Version_";

// The files SQLite keeps beside a database: those that move with it (DbServer::CarriedFiles)
// and the shared-memory index of a log, which is rebuilt from the log: it is only deleted.
const char* const CompanionFiles[] = {"-journal", "-wal", "-shm"};

IO::IoServer* Io() { return IO::IoServer::Instance(); }

/// A location as it is found on disk, for messages.
::String LocalName(const ::String& path) {
    const ::String local = IO::URI(path).LocalPath();
    return local.IsEmpty() ? path : local;
}

// --- Inspection of a saved world ---------------------------------------------------------------

using WorldState = DbServer::WorldState;
using WorldCheck = DbServer::WorldCheck;

WorldCheck Found(WorldState state, const char* format, ...) VANTRIS_PRINTF(2, 3);
WorldCheck Found(WorldState state, const char* format, ...) {
    WorldCheck check;
    check.state = state;
    va_list args;
    va_start(args, format);
    check.reason.FormatArgList(format, args);
    va_end(args);
    return check;
}

/// Whether an (extended) result code is a read the disk refused: an I/O error, which says
/// nothing about what the file holds.
bool IsRefusedRead(int rc) { return rc == SQLITE_IOERR || rc == SQLITE_IOERR_READ || rc == SQLITE_IOERR_SHORT_READ; }

/// Whether the system's error behind a refused write is a lack of permission (or a file
/// system mounted read-only) rather than the disk failing.
bool IsPermissionError(int error) { return error == EACCES || error == EPERM || error == EROFS; }

/// What a failed SQLite call on the world means: another holder, damage, a read the disk
/// refused, a write the disk refused with an error, or a file that cannot be written
/// (which is neither damage nor another holder).
WorldCheck FromSqlite(sqlite3* handle, int rc, const char* step) {
    const char* message = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
    if (IsRefusedRead(rc)) {
        return Found(WorldState::Unreadable, "it could not be read (found when %s: %s)", step, message);
    }
    if ((rc & 0xff) == SQLITE_IOERR && !(handle && IsPermissionError(sqlite3_system_errno(handle)))) {
        WorldCheck check =
            Found(WorldState::Unwritable, "the disk reported an error on a write (found when %s: %s)", step, message);
        check.diskError = true;
        return check;
    }
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Found(WorldState::Busy,
                         "it is in use: another program or another copy of the game holds a lock on it (found when %s: "
                         "%s)",
                         step, message);
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_MISMATCH:
        case SQLITE_RANGE:
        case SQLITE_TOOBIG:
        case SQLITE_ERROR:
            return Found(WorldState::Damaged, "it is damaged (found when %s: %s)", step, message);
        case SQLITE_FULL: {
            WorldCheck check = Found(WorldState::Unwritable, "the disk is full (found when %s: %s)", step, message);
            check.diskFull = true;
            return check;
        }
        default:
            return Found(WorldState::Unwritable, "it cannot be written (found when %s: %s)", step, message);
    }
}

/// Runs a statement to its end; every column of every row is read, so damaged records
/// show up here rather than in a loader.
int StepAll(sqlite3* handle, const ::String& sql, Array<Array<::String>>* rows = nullptr) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(handle, sql.AsCharPtr(), -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const int columns = sqlite3_column_count(statement);
        Array<::String> row;
        for (int c = 0; c < columns; c++) {
            const unsigned char* text = sqlite3_column_text(statement, c);
            if (rows) row.Append(text ? ::String(reinterpret_cast<const char*>(text)) : ::String());
        }
        if (rows) rows->Append(row);
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

::String Lower(const ::String& text) {
    ::String lower = text;
    lower.ToLower();
    return lower;
}

/// The rows of "_Attributes" as the database's Open will register them: a name, and a
/// type that becomes a value type other than void. A name that differs from another only
/// in case names one column twice for SQLite.
WorldCheck CheckAttributeDeclarations(sqlite3* handle) {
    // The database's Open reads these columns and takes the names SQLite gives the result
    // columns, the names as the table declares them, for attributes: a column spelled in
    // another case ("attrName") would name no attribute there.
    const char* const read[] = {"AttrName", "AttrType", "AttrReadWrite"};
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, "SELECT \"AttrName\",\"AttrType\",\"AttrReadWrite\" FROM \"_Attributes\"", -1,
                           &statement, nullptr) == SQLITE_OK) {
        for (int c = 0; c < 3; c++) {
            const char* name = sqlite3_column_name(statement, c);
            if (name != nullptr && std::strcmp(name, read[c]) != 0) {
                WorldCheck check = Found(WorldState::Damaged,
                                         "its table '_Attributes' spells the column '%s' as '%s'", read[c], name);
                sqlite3_finalize(statement);
                return check;
            }
        }
    }
    sqlite3_finalize(statement);
    Array<Array<::String>> rows;
    const int rc = StepAll(handle, "SELECT \"AttrName\",\"AttrType\" FROM \"_Attributes\"", &rows);
    if (rc != SQLITE_OK) return FromSqlite(handle, rc, "reading \"_Attributes\"");
    Array<::String> seen;
    for (int32_t i = 0; i < rows.Size(); i++) {
        const ::String& name = rows[i][0];
        ::String type = rows[i][1];
        if (name.IsEmpty()) return Found(WorldState::Damaged, "it declares an attribute without a name");
        const ::String lower = Lower(name);
        if (seen.FindIndex(lower) != -1) {
            return Found(WorldState::Damaged, "it declares the attribute '%s' twice (names differ only in case)",
                         name.AsCharPtr());
        }
        seen.Append(lower);
        if (Attr::AttributeSpec::FindByName(name)) continue;
        // SQLite takes both names for one column: tables written with the known attribute
        // could never be saved again.
        if (const Attr::AttributeSpec* known = Attr::AttributeSpec::FindByNameIgnoringCase(name)) {
            return Found(WorldState::Damaged, "it declares the attribute '%s', which differs only in case from '%s'",
                         name.AsCharPtr(), known->GetName().AsCharPtr());
        }
        if (type == "vector3" || type == "vector4") type = "float4";
        const char* const known[] = {"int", "float", "bool", "float4", "color", "string", "matrix44", "blob", "guid"};
        bool valid = false;
        for (const char* k : known) valid = valid || type == k;
        if (!valid) {
            return Found(WorldState::Damaged, "its attribute '%s' has the type '%s', which no attribute can have",
                         name.AsCharPtr(), type.AsCharPtr());
        }
    }
    return WorldCheck{WorldState::Usable, ::String()};
}

/// Whether a file with some content that this process can read lies at the path.
bool NonEmptyFileAt(const ::String& localPath) {
    const IO::FileAtPath found = IO::FileAtPath::At(localPath);
    return found.IsRegular() && found.size > 0 && access(localPath.AsCharPtr(), R_OK) == 0;
}

/// Whether this process can read the file (a copy of one it cannot read is a fatal error).
bool Readable(const ::String& path) { return access(LocalName(path).AsCharPtr(), R_OK) == 0; }

/// A journal or write-ahead log beside the world: SQLite plays it into the world when it
/// opens it.
bool HasChangesBeside(const ::String& localPath) {
    for (const char* suffix : DbServer::CarriedFiles) {
        if (NonEmptyFileAt(localPath + suffix)) return true;
    }
    return false;
}

/// Whether two journals (or two logs) hold the same changes: the same bytes after the
/// header, which SQLite may have zeroed when it played the journal back.
bool SameChanges(const ::String& one, const ::String& other) {
    const IO::FileAtPath a = IO::FileAtPath::At(one);
    const IO::FileAtPath b = IO::FileAtPath::At(other);
    if (!a.IsRegular() || !b.IsRegular() || a.size != b.size) return false;
    FILE* first = fopen(one.AsCharPtr(), "rb");
    FILE* second = fopen(other.AsCharPtr(), "rb");
    constexpr long Header = 32;
    bool same = first && second;
    if (same && a.size > Header) same = fseek(first, Header, SEEK_SET) == 0 && fseek(second, Header, SEEK_SET) == 0;
    char left[16384];
    char right[sizeof left];
    while (same) {
        const size_t n = fread(left, 1, sizeof left, first);
        same = fread(right, 1, sizeof right, second) == n && std::memcmp(left, right, n) == 0;
        if (n < sizeof left) break;
    }
    if (first) fclose(first);
    if (second) fclose(second);
    return same;
}

/// A copy kept beside a world: its local path and what its name tells.
struct KeptCopyFile {
    std::string path;
    DbServer::SetAsideName name;
};

/// The regular files named GetSetAsidePath(world, kind) beside the world at `localPath`,
/// of the kinds given.
std::vector<KeptCopyFile> ListKeptCopies(const ::String& localPath, std::initializer_list<const char*> kinds) {
    const std::string world(localPath.AsCharPtr());
    const size_t slash = world.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : world.substr(0, slash);
    const std::string worldName = world.substr(slash == std::string::npos ? 0 : slash + 1);
    std::vector<KeptCopyFile> copies;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return copies;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        KeptCopyFile copy;
        if (!DbServer::ParseSetAsideName(worldName, name, copy.name)) continue;
        bool wanted = false;
        for (const char* kind : kinds) wanted = wanted || copy.name.kind == kind;
        // Named from the world's path as given, which the callers take it apart by.
        copy.path = world + name.substr(worldName.size());
        if (wanted && IO::FileAtPath::At(copy.path.c_str()).IsRegular()) copies.push_back(copy);
    }
    closedir(dir);
    return copies;
}

/// The earliest copy kept as found (GetSetAsidePath(world, "as-found")) whose journal and
/// log hold the same changes as those beside the world at `localPath`; empty when none.
::String EarliestCopyWithSameChanges(const ::String& localPath) {
    const KeptCopyFile* earliest = nullptr;
    const std::vector<KeptCopyFile> copies = ListKeptCopies(localPath, {DbServer::SetAsideKind::AsFound});
    for (const KeptCopyFile& copy : copies) {
        bool same = true;
        for (const char* suffix : DbServer::CarriedFiles) {
            const ::String ours = localPath + suffix;
            const ::String theirs = ::String(copy.path.c_str()) + suffix;
            if (IO::FileAtPath::At(ours).kind == IO::FileAtPath::Kind::None) {
                same = same && IO::FileAtPath::At(theirs).kind == IO::FileAtPath::Kind::None;
            } else {
                same = same && SameChanges(ours, theirs);
            }
        }
        if (same && (!earliest || copy.name < earliest->name)) earliest = &copy;
    }
    return earliest ? ::String(earliest->path.c_str()) : ::String();
}

/// The earliest copy kept as found beside the world at `worldLocal` whose journal, played
/// back, gives exactly the file at `holderLocal` (the world itself, or the copy it was set
/// aside as): a start that made that copy was ended after SQLite had played the journal
/// back, before the world was set aside or the player told. Empty when none.
::String CopyPlayedBackInto(const ::String& worldLocal, const ::String& holderLocal) {
    const KeptCopyFile* earliest = nullptr;
    const std::vector<KeptCopyFile> copies = ListKeptCopies(worldLocal, {DbServer::SetAsideKind::AsFound});
    for (const KeptCopyFile& copy : copies) {
        if (earliest && earliest->name < copy.name) continue;
        const JournalPlayback playback = ReadJournalPlayback(holderLocal, copy.path.c_str());
        if (!playback.unusable.IsEmpty()) {
            Print("Db::DbServer: the kept copy '%s' is not compared with the saved game: %s. Both stay as they are.\n",
                  copy.path.c_str(), playback.unusable.AsCharPtr());
        }
        if (playback.holds) earliest = &copy;
    }
    return earliest ? ::String(earliest->path.c_str()) : ::String();
}

/// The newest copy kept beside the world at `localPath`, of any kind; within one second a
/// set-aside one (a start sets aside after it copies). Empty when none.
KeptCopyFile NewestKeptCopy(const ::String& localPath) {
    KeptCopyFile newest;
    const std::vector<KeptCopyFile> copies =
        ListKeptCopies(localPath, {DbServer::SetAsideKind::AsFound, DbServer::SetAsideKind::Damaged,
                                   DbServer::SetAsideKind::OldVersion, DbServer::SetAsideKind::Replaced});
    for (const KeptCopyFile& copy : copies) {
        const bool asFound = copy.name.kind == DbServer::SetAsideKind::AsFound;
        const bool sameStamp = !(newest.name < copy.name) && !(copy.name < newest.name);
        if (newest.path.empty() || newest.name < copy.name ||
            (sameStamp && newest.name.kind == DbServer::SetAsideKind::AsFound && !asFound)) {
            newest = copy;
        }
    }
    return newest;
}

/// A world in write-ahead-log mode goes back to the rollback journal the game's saves
/// use: SQLite checkpoints the log into the file and deletes it. The connection must be in
/// exclusive locking mode (the engine's file layer has no shared memory for the log).
WorldCheck LeaveWriteAheadLog(sqlite3* handle) {
    // The mode is known once the file has been read (a journal or log beside it is played
    // back then).
    int rc = StepAll(handle, "SELECT count(*) FROM sqlite_master");
    if (rc != SQLITE_OK) return FromSqlite(handle, rc, "reading it");
    Array<Array<::String>> mode;
    rc = StepAll(handle, "PRAGMA journal_mode", &mode);
    if (rc != SQLITE_OK) return FromSqlite(handle, rc, "reading its journal mode");
    if (mode.IsEmpty() || Lower(mode[0][0]) != "wal") return WorldCheck{WorldState::Usable, ::String()};
    mode.Clear();
    rc = StepAll(handle, "PRAGMA journal_mode=DELETE", &mode);
    if (rc != SQLITE_OK) return FromSqlite(handle, rc, "returning it from write-ahead-log mode");
    if (mode.IsEmpty() || Lower(mode[0][0]) != "delete") {
        return Found(WorldState::Damaged,
                     "it is in write-ahead-log mode, which the game does not use, and SQLite could not return it to "
                     "its rollback journal");
    }
    return WorldCheck{WorldState::Usable, ::String()};
}

/// The objects the game saves into must be plain tables that take its writes: the game
/// makes no triggers (one may refuse or redirect a save) and no views (one in place of a
/// table of the game hides it: the game would never save that table again). A view under
/// another name is passed over: the game neither reads nor writes it.
WorldCheck FindObjectsThatRefuseSaves(sqlite3* handle, const Array<::String>& gameTables) {
    Array<Array<::String>> objects;
    const int rc =
        StepAll(handle, "SELECT type, name, tbl_name FROM sqlite_master WHERE type IN ('trigger', 'view')", &objects);
    if (rc != SQLITE_OK) return FromSqlite(handle, rc, "reading its table list");
    for (int32_t i = 0; i < objects.Size(); i++) {
        const ::String& type = objects[i][0];
        const ::String& name = objects[i][1];
        if (type == "trigger") {
            return Found(WorldState::Damaged,
                         "it cannot be saved into: the trigger '%s' acts on its table '%s' (the game makes no "
                         "triggers, and one may refuse its saves)",
                         name.AsCharPtr(), objects[i][2].AsCharPtr());
        }
        if (name.AsCharPtr()[0] == '_' || gameTables.FindIndex(name) != -1) {
            return Found(WorldState::Damaged,
                         "it cannot be saved into: '%s' is a view where the game keeps a table", name.AsCharPtr());
        }
    }
    return WorldCheck{WorldState::Usable, ::String()};
}

/// The row of integrity_check's report that tells of a page it could not get because the
/// disk refused the read ("unable to get the page. error code=266"); null when none does.
/// Such a row is no damage: the page may be sound.
const ::String* FindRefusedRead(const Array<Array<::String>>& report) {
    for (int32_t i = 0; i < report.Size(); i++) {
        if (report[i].IsEmpty()) continue;
        const char* code = std::strstr(report[i][0].AsCharPtr(), "error code=");
        if (code && IsRefusedRead(std::atoi(code + std::strlen("error code=")))) return &report[i][0];
    }
    return nullptr;
}

/// The first finding of integrity_check's report, for the player: its first row can hold a
/// header line and a line for each fault, hundreds of them in a badly damaged file.
::String FirstFinding(const Array<Array<::String>>& report) {
    if (report.IsEmpty() || report[0].IsEmpty()) return "nothing";
    const std::string text(report[0][0].AsCharPtr());
    std::vector<std::string> lines;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (!line.empty() && line.compare(0, 4, "*** ") != 0) lines.push_back(line);
        start = end + 1;
    }
    const size_t more = lines.empty() ? 0 : lines.size() - 1 + size_t(report.Size() - 1);
    std::string finding = lines.empty() ? text : lines[0];
    if (more > 0) finding += ", and " + std::to_string(more) + " more";
    return ::String(finding.c_str());
}

/// SQLite's own checks, the write lock and a full read, on a connection of its own.
/// `gameTables` are the tables of the template, which the game saves into.
WorldCheck InspectFile(const ::String& localPath, const Array<::String>& gameTables) {
    Sqlite3Vfs::Setup();
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(localPath.AsCharPtr(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        WorldCheck check = FromSqlite(handle, rc, "opening it");
        sqlite3_close_v2(handle);
        return check;
    }
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, 100);
    // As the game's connection: a world in write-ahead-log mode can only be opened so.
    sqlite3_exec(handle, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    WorldCheck check = LeaveWriteAheadLog(handle);
    // The lock the game's connection will hold: a world that another process reads or
    // writes is busy, not damaged. Rewriting one header field makes SQLite create the
    // journal, which every save needs.
    if (check.state == WorldState::Usable) {
        rc = sqlite3_exec(handle, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) check = FromSqlite(handle, rc, "locking it for writing");
    }
    if (check.state == WorldState::Usable) {
        Array<Array<::String>> version;
        rc = StepAll(handle, "PRAGMA user_version", &version);
        if (rc == SQLITE_OK) {
            const ::String same = "PRAGMA user_version=" + (version.IsEmpty() ? ::String("0") : version[0][0]);
            rc = sqlite3_exec(handle, same.AsCharPtr(), nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) check = FromSqlite(handle, rc, "making its journal");
        } else {
            check = FromSqlite(handle, rc, "reading its header");
        }
    }
    // The full check, indexes against their tables included: a journal or log played back
    // into the world, now or by another program (which then deleted it), may have been
    // written for another file and leave an index that no longer matches its table, which
    // the quick check passes and every save would then build on (a unique index that lets
    // a second row in).
    if (check.state == WorldState::Usable) {
        Array<Array<::String>> result;
        rc = StepAll(handle, "PRAGMA integrity_check", &result);
        if (rc != SQLITE_OK) {
            check = FromSqlite(handle, rc, "running SQLite's integrity_check");
        } else if (const ::String* refused = FindRefusedRead(result)) {
            check = Found(WorldState::Unreadable, "it could not be read (SQLite's integrity_check reports: %s)",
                          refused->AsCharPtr());
        } else if (result.IsEmpty() || result[0][0] != "ok") {
            check = Found(WorldState::Damaged, "it is damaged (SQLite's integrity_check reports: %s)",
                          FirstFinding(result).AsCharPtr());
        }
    }
    if (check.state == WorldState::Usable) check = FindObjectsThatRefuseSaves(handle, gameTables);
    Array<Array<::String>> tables;
    if (check.state == WorldState::Usable) {
        rc = StepAll(handle, "SELECT name FROM sqlite_master WHERE type='table'", &tables);
        if (rc != SQLITE_OK) check = FromSqlite(handle, rc, "reading its table list");
    }
    for (int32_t i = 0; i < tables.Size() && check.state == WorldState::Usable; i++) {
        const ::String& name = tables[i][0];
        ::String quoted = name;
        quoted.SubstituteString("\"", "\"\"");
        rc = StepAll(handle, "SELECT * FROM \"" + quoted + "\"");
        if (rc != SQLITE_OK) {
            const ::String step = "reading the table '" + name + "'";
            check = FromSqlite(handle, rc, step.AsCharPtr());
        } else if (name == "_Attributes") {
            check = CheckAttributeDeclarations(handle);
        }
    }
    if (!sqlite3_get_autocommit(handle)) sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(handle);
    return check;
}

}  // namespace

DbServer::DbServer() : inMemory_(false), versionStamp_("Wed Apr 25 09:51:50 2012") {
    VANTRIS_CONSTRUCT_SINGLETON;
    factory_ = Sqlite3Factory::Create();
}

DbServer::~DbServer() {
    // A database dropped while open would keep its connection, its file lock and its
    // tables (which hold it in turn) for the rest of the process.
    CloseDatabases();
    if (statisticDatabase_.IsValid() && statisticDatabase_->IsOpen()) {
        statisticDatabase_->Close();
    }
    factory_ = nullptr;
    VANTRIS_DESTRUCT_SINGLETON;
    staticDatabase_ = nullptr;
    gameDatabase_ = nullptr;
    statisticDatabase_ = nullptr;
}

RefPtr<Database> DbServer::CreateConfiguredDatabase(const ::String& path, int32_t accessMode) const {
    RefPtr<Database> database = DbFactory::Instance()->CreateDatabase();
    database->SetURI(IO::URI(path));
    database->SetExclusive(true);
    database->SetSkipUndefinedColumns(true);
    database->SetInMemory(inMemory_);
    database->SetAccessMode(accessMode);
    return database;
}

bool DbServer::OpenStaticDatabase(const ::String& path) {
    refusedStaticDatabase_ = nullptr;
    // A read the disk refused once says nothing about the next: the content is opened once
    // more, as a refused read of the saved game is read again.
    for (int32_t attempt = 1; attempt <= 2; attempt++) {
        staticDatabase_ = CreateConfiguredDatabase(path, Database::ReadOnlyMode);
        const bool opened = staticDatabase_->Open();
        const Database::FileFailure refused = staticDatabase_->GetReadFailure();
        if (refused != Database::FileFailure::DiskError) {
            // Missing, or no database: the build's content, a fault of the program. One that
            // opened with another read noted is told by the first level load.
            if (!opened) Error("Failed to open static database '%s'!", path.AsCharPtr());
            return true;
        }
        Warning("Db::DbServer: the static database '%s' could not be read: %s%s\n", LocalName(path).AsCharPtr(),
                staticDatabase_->GetReadFailureText().AsCharPtr(), attempt == 1 ? "; it is opened once more" : "");
        if (opened) staticDatabase_->Close();
    }
    refusedStaticDatabase_ = staticDatabase_;
    staticDatabase_ = nullptr;
    return false;
}

bool DbServer::OpenGameDatabase(const ::String& path) {
    if (gameDatabase_.IsValid() && gameDatabase_->IsOpen()) {
        CloseGameDatabase();
    }
    refusedGameDatabase_ = nullptr;
    gameDatabase_ = CreateConfiguredDatabase(path, Database::ReadWriteMode);
    if (!gameDatabase_->Open()) {
        if (gameDatabase_->GetReadFailure() == Database::FileFailure::NoFailure) {
            Error("Failed to open game database '%s'!", path.AsCharPtr());
        }
        // The file refused a read (a failing disk, a journal that cannot be played back):
        // no fault of the program, and the caller tells the player.
        Warning("Db::DbServer: the game database '%s' could not be read: %s\n", LocalName(path).AsCharPtr(),
                gameDatabase_->GetReadFailureText().AsCharPtr());
        refusedGameDatabase_ = gameDatabase_;
        gameDatabase_ = nullptr;
        return false;
    }
    gameDatabaseKey_.Format("%s#%lld", LocalName(path).AsCharPtr(), static_cast<long long>(worldFileChanges_));
    return true;
}

bool DbServer::OpenStatisticDatabase(const ::String& folder) {
    const ::String path = folder + "/statistic.db4";
    // A missing template shows up as a failed open below.
    if (!DatabaseFileExists(path) && DatabaseFileExists(StatisticTemplatePath)) {
        Io()->CopyFile(IO::URI(StatisticTemplatePath), IO::URI(path));
    }
    if (statisticDatabase_.IsValid() && statisticDatabase_->IsOpen()) {
        statisticDatabase_->Close();
    }
    statisticDatabase_ = CreateConfiguredDatabase(path, Database::ReadWriteMode);
    if (!statisticDatabase_->Open()) {
        Error("Failed to open statistic database '%s'!", folder.AsCharPtr());
    }
    return true;
}

void DbServer::CloseStaticDatabase() {
    staticDatabase_->Close();
    staticDatabase_ = nullptr;
}

void DbServer::CloseGameDatabase() {
    if (!gameDatabase_.IsValid()) return;
    gameDatabase_->Close();
    gameDatabase_ = nullptr;
    gameDatabaseKey_ = ::String();
}

::String DbServer::GetGameDatabaseKey() const { return gameDatabaseKey_; }

void DbServer::CloseDatabases() {
    if (gameDatabase_.IsValid() && gameDatabase_->IsOpen()) {
        CloseGameDatabase();
    }
    if (staticDatabase_.IsValid() && staticDatabase_->IsOpen()) {
        CloseStaticDatabase();
    }
}

bool DbServer::DeleteWithJournal(const ::String& path) {
    worldFileChanges_++;
    bool deleted = true;
    if (DatabaseFileExists(path)) {
        deleted = Io()->DeleteFile(IO::URI(path));
    }
    // A journal or log left beside a file that is replaced would be played back into the
    // new one.
    for (const char* suffix : CompanionFiles) {
        const ::String companion = path + suffix;
        if (DatabaseFileExists(companion)) Io()->DeleteFile(IO::URI(companion));
    }
    return deleted;
}

bool DbServer::CopyWithJournal(const ::String& sourcePath, const ::String& targetPath,
                               IO::IoServer::CopyRefusal* refusal) {
    if (!Readable(sourcePath) || !Io()->CopyFile(IO::URI(sourcePath), IO::URI(targetPath), refusal)) return false;
    for (const char* suffix : DbServer::CarriedFiles) {
        const ::String companion = sourcePath + suffix;
        if (!DatabaseFileExists(companion)) continue;
        if (!Readable(companion) || !Io()->CopyFile(IO::URI(companion), IO::URI(targetPath + suffix), refusal)) {
            return false;
        }
    }
    return true;
}

DbServer::MoveOutcome DbServer::MoveWithJournal(const ::String& sourcePath, const ::String& targetPath,
                                                MoveOrder order) {
    // Renamed, never copied: a rename is atomic and needs no room on the disk, where a copy
    // needs room for a second world and leaves a cut one when the power fails.
    Array<const char*> files;
    for (const char* suffix : DbServer::CarriedFiles) {
        if (DatabaseFileExists(sourcePath + suffix)) files.Append(suffix);
    }
    if (order == MoveOrder::WorldFirst) {
        files.Insert(0, "");
    } else {
        files.Append("");
    }
    MoveOutcome outcome;
    for (int32_t i = 0; i < files.Size(); i++) {
        if (Io()->MoveFile(IO::URI(sourcePath + files[i]), IO::URI(targetPath + files[i]))) continue;
        outcome.failure.Format("'%s' could not be renamed to '%s'", LocalName(sourcePath + files[i]).AsCharPtr(),
                               LocalName(targetPath + files[i]).AsCharPtr());
        // Without its journal or log the world is not whole: what was moved goes back.
        for (int32_t back = i - 1; back >= 0; back--) {
            const ::String moved = targetPath + files[back];
            if (Io()->MoveFile(IO::URI(moved), IO::URI(sourcePath + files[back]))) continue;
            outcome.misplaced.Append(MisplacedFile{LocalName(sourcePath + files[back]), LocalName(moved)});
        }
        return outcome;
    }
    outcome.moved = true;
    return outcome;
}

DbServer::MoveOutcome DbServer::PutBackGameDatabase(const ::String& keptPath, const ::String& worldPath) {
    if (gameDatabase_.IsValid() && gameDatabase_->IsOpen()) {
        CloseGameDatabase();
    }
    worldFileChanges_++;
    return MoveWithJournal(keptPath, worldPath, MoveOrder::JournalFirst);
}

bool DbServer::NewGameDatabase(const ::String& profileFolder, const ::String& worldPath) {
    if (gameDatabase_.IsValid()) {
        CloseGameDatabase();
    }
    worldFileChanges_++;
    if (!inMemory_) {
        Io()->CreateDirectory(IO::URI(profileFolder));
        if (DatabaseFileExists(worldPath) && !Io()->DeleteFile(IO::URI(worldPath))) {
            // The caller decides: the old world file is still there, untouched.
            Warning("Can't start game! DB is locked!");
            return false;
        }
        DeleteWithJournal(worldPath);
        // A half-copied world would open as a damaged or empty database: the copy must be
        // complete, else nothing is opened and no partial file stays behind.
        if (!DatabaseFileExists(GameTemplatePath) ||
            !Io()->CopyFile(IO::URI(GameTemplatePath), IO::URI(worldPath))) {
            DeleteWithJournal(worldPath);
            Warning("Db::DbServer: could not copy the world template '%s' to '%s'; no new game is started.\n",
                    LocalName(GameTemplatePath).AsCharPtr(), LocalName(worldPath).AsCharPtr());
            return false;
        }
    }
    return OpenGameDatabase(worldPath) && WriteVersionTable();
}

bool DbServer::WriteVersionTable() {
    // The table is rebuilt with the stamp as its only row: a template that already holds
    // rows in "_Version_" must not push the stamp out of the first row.
    RefPtr<Writer> writer = DbFactory::Instance()->CreateWriter();
    writer->SetDatabase(gameDatabase_);
    writer->SetTableName(VersionTableName);
    writer->SetReplaceTable(true);
    writer->AddColumn(Column(Attr::Version, Column::Default));
    writer->Open();
    writer->BeginRow();
    writer->GetValueTable()->SetString(Attr::Version, writer->GetCurrentRow(), versionStamp_);
    writer->EndRow();
    return writer->Close();
}

DbServer::WorldCheck DbServer::InspectGameDatabase(const ::String& worldPath) {
    bool lookAgain = false;
    WorldCheck check = InspectWorld(worldPath, lookAgain);
    // A read the disk refused once (a loose cable, a card reader, a network folder) says
    // nothing about the file: it is read once more, and a second refusal is the answer.
    // So is a write the disk refused with an error.
    if (check.state == WorldState::Unreadable || check.diskError || lookAgain) {
        Print("Db::DbServer: '%s' is checked once more: %s\n", LocalName(worldPath).AsCharPtr(), check.reason.AsCharPtr());
        check = InspectWorld(worldPath, lookAgain);
    }
    lastInspection_ = check.state;
    return check;
}

DbServer::WorldCheck DbServer::InspectWorld(const ::String& worldPath, bool& lookAgain) {
    lookAgain = false;
    if (gameDatabase_.IsValid() && gameDatabase_->IsOpen()) {
        CloseGameDatabase();
    }
    const ::String local = LocalName(worldPath);
    const IO::FileAtPath found = IO::FileAtPath::At(local);
    if (found.kind == IO::FileAtPath::Kind::None) {
        return Found(WorldState::Missing, "there is no file '%s'", local.AsCharPtr());
    }
    if (!found.IsRegular()) {
        return Found(WorldState::NotRegularFile, "'%s' is %s, not a file", local.AsCharPtr(), found.Describe());
    }
    const Array<::String> gameTables = TemplateTableNames();
    WorldCheck check = InspectFile(local, gameTables);
    if (check.state != WorldState::Usable) return check;

    // The loaders read through the table objects: every table must offer them a column.
    // SQLite has just read the whole file soundly, and their open and layout reads report
    // no read the disk refused: what they find wrong is either what the file holds or such
    // a refusal in between, which a second look tells apart.
    lookAgain = true;
    RefPtr<Database> database = CreateConfiguredDatabase(worldPath, Database::ReadWriteMode);
    if (!database->Open()) {
        return Found(WorldState::Damaged, "it cannot be opened: %s", database->GetLastError().AsCharPtr());
    }
    // SQLite reads an empty file, and one cut off within its first bytes, as a database
    // without tables. No build saved such a world.
    if (database->GetNumTables() == 0) {
        check = Found(WorldState::Damaged, "it holds no tables (an empty or cut-off file)");
    }
    for (int32_t i = 0; i < database->GetNumTables() && check.state == WorldState::Usable; i++) {
        if (database->GetTableAt(i)->GetNumColumns() == 0) {
            check = Found(WorldState::Damaged, "its table '%s' has no column this game knows",
                          database->GetTableAt(i)->GetName().AsCharPtr());
        }
    }
    if (check.state == WorldState::Usable) check = FindTablesOfThisBuild(*database, gameTables);
    gameDatabase_ = database;
    // A "_Version_" table without the Version column (whose other columns would be read
    // as "SELECT *") cannot carry the stamp.
    if (check.state == WorldState::Usable &&
        (!gameDatabase_->HasTable(VersionTableName) ||
         !gameDatabase_->GetTableByName(VersionTableName)->HasColumn(Attr::Version))) {
        check = Found(WorldState::OtherBuild, "it carries no build stamp");
    }
    if (check.state == WorldState::Usable) {
        RefPtr<Reader> reader = DbFactory::Instance()->CreateReader();
        reader->SetDatabase(gameDatabase_);
        reader->SetTableName(VersionTableName);
        reader->Open();
        ::String stamp;
        if (reader->GetNumRows() > 0) {
            reader->SetCurrentRow(0);
            stamp = reader->GetString(Attr::Version);
        }
        reader->Close();
        if (gameDatabase_->GetReadFailureCount() > 0) {
            check = Found(WorldState::Unreadable, "it could not be read (found when reading its build stamp: %s)",
                          gameDatabase_->GetReadFailureText().AsCharPtr());
        } else if (stamp != versionStamp_) {
            check = Found(WorldState::OtherBuild, "it was saved by another build ('%s')", stamp.AsCharPtr());
        }
    }
    CloseGameDatabase();
    lookAgain = check.state != WorldState::Usable;
    return check;
}

// Every world starts as a copy of the template, and play never drops a level object's
// table ("_Instance_..."): a world without one that this build's template has was saved by
// an earlier build (they carry the same stamp), and the level loads would stop the game on it.
// Every build had the level table itself: a world without it is damaged, which the game's
// own check of the levels reports.
DbServer::WorldCheck DbServer::FindTablesOfThisBuild(Database& world, const Array<::String>& gameTables) const {
    for (int32_t i = 0; i < gameTables.Size(); i++) {
        const ::String& name = gameTables[i];
        const bool levelObjects = std::strncmp(name.AsCharPtr(), "_Instance_", 10) == 0 && name != "_Instance_Levels";
        if (levelObjects && !world.HasTable(name)) {
            return Found(WorldState::OtherBuild, "it has no table '%s' (saved by an earlier build)", name.AsCharPtr());
        }
    }
    return WorldCheck{WorldState::Usable, ::String()};
}

Array<::String> DbServer::TemplateTableNames() const {
    Array<::String> names;
    if (!DatabaseFileExists(GameTemplatePath)) return names;
    RefPtr<Database> layout = CreateConfiguredDatabase(GameTemplatePath, Database::ReadOnlyMode);
    if (!layout->Open()) return names;
    for (int32_t i = 0; i < layout->GetNumTables(); i++) names.Append(layout->GetTableAt(i)->GetName());
    layout->Close();
    return names;
}

bool DbServer::CheckGameDatabaseVersion(const ::String& worldPath) {
    return InspectGameDatabase(worldPath).state == WorldState::Usable;
}

::String DbServer::GetSetAsidePath(const ::String& worldPath, const char* kind) {
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char date[32];
    strftime(date, sizeof(date), "%Y%m%d-%H%M%S", &local);
    const ::String base = worldPath + "." + kind + "-" + date;
    const auto taken = [](const ::String& candidate) {
        if (Io()->FileExists(IO::URI(candidate)) || Io()->DirectoryExists(IO::URI(candidate))) return true;
        for (const char* suffix : DbServer::CarriedFiles) {
            if (Io()->FileExists(IO::URI(candidate + suffix))) return true;
        }
        return false;
    };
    ::String candidate = base;
    for (int32_t n = 2; taken(candidate); n++) {
        candidate.Format("%s-%d", base.AsCharPtr(), n);
    }
    return candidate;
}

bool DbServer::SetAsideName::operator<(const SetAsideName& other) const {
    return stamp != other.stamp ? stamp < other.stamp : number < other.number;
}

bool DbServer::ParseSetAsideName(const std::string& worldName, const std::string& fileName, SetAsideName& parsed) {
    if (fileName.compare(0, worldName.size() + 1, worldName + ".") != 0) return false;
    const std::string rest = fileName.substr(worldName.size() + 1);
    const char* kind = nullptr;
    for (const char* known : {SetAsideKind::AsFound, SetAsideKind::Replaced, SetAsideKind::Damaged,
                              SetAsideKind::OldVersion}) {
        const size_t length = std::strlen(known);
        if (rest.compare(0, length, known) == 0 && rest.size() > length && rest[length] == '-') kind = known;
    }
    if (!kind) return false;
    // "YYYYMMDD-HHMMSS[-n]"
    const std::string stamp = rest.substr(std::strlen(kind) + 1);
    const auto digits = [&](size_t from, size_t count) {
        if (count == 0 || from + count > stamp.size()) return false;
        for (size_t i = from; i < from + count; i++) {
            if (stamp[i] < '0' || stamp[i] > '9') return false;
        }
        return true;
    };
    if (!digits(0, 8) || stamp.size() < 15 || stamp[8] != '-' || !digits(9, 6)) return false;
    long number = 1;
    if (stamp.size() > 15) {
        if (stamp[15] != '-' || stamp.size() > 25 || !digits(16, stamp.size() - 16)) return false;
        number = std::stol(stamp.substr(16));
    }
    parsed.kind = kind;
    parsed.stamp = stamp.substr(0, 15);
    parsed.number = number;
    return true;
}

::String DbServer::SetAsideGameDatabase(const ::String& worldPath, const char* kind) {
    if (gameDatabase_.IsValid() && gameDatabase_->IsOpen()) {
        CloseGameDatabase();
    }
    if (!DatabaseFileExists(worldPath)) {
        return ::String();
    }
    // Never over an earlier copy: each one gets a name of its own.
    const ::String target = GetSetAsidePath(worldPath, kind);
    lastSetAside_ = MoveWithJournal(worldPath, target, MoveOrder::WorldFirst);
    worldFileChanges_++;
    if (!lastSetAside_.moved) {
        Warning("Db::DbServer: could not keep '%s' as '%s'!\n", LocalName(worldPath).AsCharPtr(),
                LocalName(target).AsCharPtr());
        return ::String();
    }
    // The index of a log is rebuilt from the log: it stays with neither.
    const ::String index = worldPath + "-shm";
    if (DatabaseFileExists(index)) Io()->DeleteFile(IO::URI(index));
    return target;
}

DbServer::KeptCopy DbServer::KeepWorldAsFound(const ::String& worldPath) {
    KeptCopy kept;
    const ::String local = LocalName(worldPath);
    // A world this process cannot read is not opened either, nor played back into.
    if (!IO::FileAtPath::At(local).IsRegular() || access(local.AsCharPtr(), R_OK) != 0) return kept;
    if (!HasChangesBeside(local)) {
        // A start that ended after SQLite had played the journal back and deleted it, before
        // the world was set aside, left the played-back world and the copy that start made
        // as found: that copy is the world as found.
        const ::String played = CopyPlayedBackInto(local, local);
        if (!played.IsEmpty()) {
            kept.path = worldPath + (played.AsCharPtr() + local.Length());
            earlierAsFound_ = kept.path;
        }
        return kept;
    }
    kept.needed = true;
    // A start that ended after SQLite had played the journal back, before it deleted it,
    // left the played-back world with that journal beside it: the copy that start made is
    // the world as it was found, a copy made now would not be.
    const ::String earlier = EarliestCopyWithSameChanges(local);
    if (!earlier.IsEmpty()) {
        kept.path = worldPath + (earlier.AsCharPtr() + local.Length());
        earlierAsFound_ = kept.path;
        return kept;
    }
    const ::String target = GetSetAsidePath(worldPath, SetAsideKind::AsFound);
    IO::IoServer::CopyRefusal refusal = IO::IoServer::CopyRefusal::NoRefusal;
    bool copied = CopyWithJournal(worldPath, target, &refusal);
    if (!copied && refusal == IO::IoServer::CopyRefusal::SourceRead) {
        // A read the disk refused once says nothing about the file: it is read once more.
        DeleteWithJournal(target);
        Print("Db::DbServer: '%s' is read once more to keep it as found\n", local.AsCharPtr());
        copied = CopyWithJournal(worldPath, target, &refusal);
    }
    if (!copied) {
        DeleteWithJournal(target);
        Warning("Db::DbServer: could not keep '%s' as '%s'!\n", local.AsCharPtr(), LocalName(target).AsCharPtr());
        kept.readRefused = refusal == IO::IoServer::CopyRefusal::SourceRead;
        return kept;
    }
    kept.path = target;
    return kept;
}

DbServer::LeftBeside DbServer::FinishInterruptedSetAside(const ::String& worldPath) {
    LeftBeside left;
    const ::String local = LocalName(worldPath);
    if (IO::FileAtPath::At(local).kind != IO::FileAtPath::Kind::None) return left;
    const char* loneSuffix = nullptr;
    for (const char* suffix : DbServer::CarriedFiles) {
        if (IO::FileAtPath::At(local + suffix).kind != IO::FileAtPath::Kind::None) loneSuffix = suffix;
    }
    // A journal that lies there alone was (or, its header zeroed, had been) played back into
    // the world by the start that was ended: its copy as found holds the same journal.
    if (loneSuffix) left.asFound = EarliestCopyWithSameChanges(local);
    const KeptCopyFile newest = NewestKeptCopy(local);
    left.kept = newest.path.c_str();
    const bool setAside = !newest.path.empty() && newest.name.kind != DbServer::SetAsideKind::AsFound;
    if (loneSuffix) {
        const ::String lone = local + loneSuffix;
        left.journal = lone;
        left.journalStays = true;
        bool carries = false;
        for (const char* suffix : DbServer::CarriedFiles) {
            carries = carries || IO::FileAtPath::At(left.kept + suffix).kind != IO::FileAtPath::Kind::None;
        }
        if (setAside && !carries && Io()->MoveFile(IO::URI(lone), IO::URI(left.kept + loneSuffix))) {
            left.journal = left.kept + loneSuffix;
            left.journalStays = false;
            worldFileChanges_++;
        }
    }
    // The world set aside whole, but not yet named to the player: the copy its journal
    // was played back from, if any, is the world as found.
    if (left.asFound.IsEmpty() && setAside) left.asFound = CopyPlayedBackInto(local, left.kept);
    if (left.asFound.IsEmpty() && !newest.path.empty() && !setAside) left.asFound = left.kept;
    return left;
}

void DbServer::DiscardWorldCopy(const ::String& copyPath) {
    if (copyPath.IsEmpty()) return;
    // A copy of an earlier start goes only once the world played back since has been found
    // sound; a world found busy or unwritable was not looked into.
    if (copyPath == earlierAsFound_ && lastInspection_ != WorldState::Usable) return;
    DeleteWithJournal(copyPath);
}

bool DbServer::ReopenGameDatabase(const ::String& worldPath) {
    if (gameDatabase_.IsValid() && gameDatabase_->IsOpen()) {
        CloseGameDatabase();
    }
    return OpenGameDatabase(worldPath);
}

bool DbServer::DatabaseFileExists(const ::String& path) const { return Io()->FileExists(IO::URI(path)); }

void DbServer::DeleteGameDatabase(const ::String& worldPath) {
    if (gameDatabase_.IsValid() && gameDatabase_->IsOpen()) {
        CloseGameDatabase();
    }
    DeleteWithJournal(worldPath);
}

bool DbServer::RestoreGameDatabase(const ::String& folder, const ::String& worldPath, const ::String& sourcePath) {
    if (gameDatabase_.IsValid() && gameDatabase_->IsOpen()) {
        CloseGameDatabase();
    }
    if (!inMemory_) {
        Io()->CreateDirectory(IO::URI(folder));
    }
    if (!DatabaseFileExists(sourcePath)) {
        return false;
    }
    if (!inMemory_) {
        DeleteWithJournal(worldPath);
        CopyWithJournal(sourcePath, worldPath);
    }
    return OpenGameDatabase(worldPath);
}

bool DbServer::CopyDatabaseFile(const ::String& folder, const ::String& sourcePath, const ::String& targetPath) {
    Io()->CreateDirectory(IO::URI(folder));
    if (!DatabaseFileExists(sourcePath)) {
        return false;
    }
    if (DatabaseFileExists(targetPath)) {
        DeleteWithJournal(targetPath);
    } else {
        Io()->CreateDirectory(IO::URI(targetPath.ExtractDirName()));
    }
    return CopyWithJournal(sourcePath, targetPath);
}

}  // namespace Db
