#include "db/dbserver.h"

#include "db/attr/attributes.h"
#include "db/column.h"
#include "db/database.h"
#include "db/dbfactory.h"
#include "db/reader.h"
#include "db/sqlite3factory.h"
#include "db/table.h"
#include "db/valuetable.h"
#include "db/writer.h"
#include "foundation/core/debug.h"
#include "io/ioserver.h"
#include "io/uri.h"

namespace Db {

VANTRIS_IMPLEMENT_CLASS(Db::DbServer, "DBSV", Core::RefCounted);
VANTRIS_IMPLEMENT_SINGLETON(Db::DbServer);

namespace {

const char* const GameTemplatePath = "export:db/game.db4";
const char* const StatisticTemplatePath = "export:db/statistic.db4";
const char* const VersionTableName = "_Version_";

IO::IoServer* Io() { return IO::IoServer::Instance(); }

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
    staticDatabase_ = CreateConfiguredDatabase(path, Database::ReadOnlyMode);
    if (!staticDatabase_->Open()) {
        Error("Failed to open static database '%s'!", path.AsCharPtr());
    }
    return true;
}

bool DbServer::OpenGameDatabase(const ::String& path) {
    if (gameDatabase_.IsValid() && gameDatabase_->IsOpen()) {
        CloseGameDatabase();
    }
    gameDatabase_ = CreateConfiguredDatabase(path, Database::ReadWriteMode);
    if (!gameDatabase_->Open()) {
        Error("Failed to open game database '%s'!", path.AsCharPtr());
    }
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
    gameDatabase_->Close();
    gameDatabase_ = nullptr;
}

void DbServer::CloseDatabases() {
    if (gameDatabase_.IsValid() && gameDatabase_->IsOpen()) {
        CloseGameDatabase();
    }
    if (staticDatabase_.IsValid() && staticDatabase_->IsOpen()) {
        CloseStaticDatabase();
    }
}

bool DbServer::DeleteWithJournal(const ::String& path) const {
    bool deleted = true;
    if (DatabaseFileExists(path)) {
        deleted = Io()->DeleteFile(IO::URI(path));
    }
    // A journal left beside a file that is replaced would be played back into the new one.
    const ::String journal = path + "-journal";
    if (DatabaseFileExists(journal)) {
        Io()->DeleteFile(IO::URI(journal));
    }
    return deleted;
}

bool DbServer::NewGameDatabase(const ::String& profileFolder, const ::String& worldPath) {
    if (gameDatabase_.IsValid()) {
        CloseGameDatabase();
    }
    if (!inMemory_) {
        Io()->CreateDirectory(IO::URI(profileFolder));
        if (DatabaseFileExists(worldPath) && !Io()->DeleteFile(IO::URI(worldPath))) {
            // The caller decides: the old world file is still there, untouched.
            Warning("Can't start game! DB is locked!");
            return false;
        }
        DeleteWithJournal(worldPath);
        // A missing template shows up as a failed open below.
        if (DatabaseFileExists(GameTemplatePath)) {
            Io()->CopyFile(IO::URI(GameTemplatePath), IO::URI(worldPath));
        }
    }
    const bool opened = OpenGameDatabase(worldPath);
    const bool stamped = WriteVersionTable();
    return opened && stamped;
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

bool DbServer::CheckGameDatabaseVersion(const ::String& worldPath) {
    if (!DatabaseFileExists(worldPath)) {
        return false;
    }
    if (gameDatabase_.IsValid() && gameDatabase_->IsOpen()) {
        CloseGameDatabase();
    }
    // A world file that cannot be opened is answered like one of another build: the
    // caller sets it aside and starts a new game.
    RefPtr<Database> database = CreateConfiguredDatabase(worldPath, Database::ReadWriteMode);
    if (!database->Open()) {
        Warning("Db::DbServer: world file '%s' cannot be used: %s\n", worldPath.AsCharPtr(),
                database->GetLastError().AsCharPtr());
        return false;
    }
    gameDatabase_ = database;
    // A "_Version_" table without the Version column (whose other columns would be read
    // as "SELECT *") cannot carry the stamp.
    if (!gameDatabase_->HasTable(VersionTableName) ||
        !gameDatabase_->GetTableByName(VersionTableName)->HasColumn(Attr::Version)) {
        CloseGameDatabase();
        return false;
    }
    RefPtr<Reader> reader = DbFactory::Instance()->CreateReader();
    reader->SetDatabase(gameDatabase_);
    reader->SetTableName(VersionTableName);
    reader->Open();
    bool sameBuild = false;
    if (reader->GetNumRows() > 0) {
        reader->SetCurrentRow(0);
        sameBuild = reader->HasAttr(Attr::Version) && reader->GetString(Attr::Version) == versionStamp_;
    }
    reader->Close();
    CloseGameDatabase();
    return sameBuild;
}

::String DbServer::GetSetAsidePath(const ::String& worldPath) { return worldPath + ".old-version"; }

bool DbServer::SetAsideGameDatabase(const ::String& worldPath) {
    if (gameDatabase_.IsValid() && gameDatabase_->IsOpen()) {
        CloseGameDatabase();
    }
    if (!DatabaseFileExists(worldPath)) {
        return false;
    }
    const ::String target = GetSetAsidePath(worldPath);
    DeleteWithJournal(target);
    // Copy first: the world file goes only when its copy is complete.
    if (!Io()->CopyFile(IO::URI(worldPath), IO::URI(target))) {
        Warning("Db::DbServer: could not keep '%s' as '%s'!\n", worldPath.AsCharPtr(), target.AsCharPtr());
        return false;
    }
    const ::String journal = worldPath + "-journal";
    if (DatabaseFileExists(journal)) {
        Io()->CopyFile(IO::URI(journal), IO::URI(target + "-journal"));
    }
    return DeleteWithJournal(worldPath);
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
    if (DatabaseFileExists(worldPath)) {
        Io()->DeleteFile(IO::URI(worldPath));
    }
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
        Io()->CopyFile(IO::URI(sourcePath), IO::URI(worldPath));
    }
    return OpenGameDatabase(worldPath);
}

bool DbServer::CopyDatabaseFile(const ::String& folder, const ::String& sourcePath, const ::String& targetPath) {
    Io()->CreateDirectory(IO::URI(folder));
    if (!DatabaseFileExists(sourcePath)) {
        return false;
    }
    if (DatabaseFileExists(targetPath)) {
        Io()->DeleteFile(IO::URI(targetPath));
    } else {
        Io()->CreateDirectory(IO::URI(targetPath.ExtractDirName()));
    }
    return Io()->CopyFile(IO::URI(sourcePath), IO::URI(targetPath));
}

}  // namespace Db
