// Db::DbServer: the one place that knows which database files the game uses and how they
// are opened. Owns the thread's database factory and the static (content), game (world
// state) and statistic databases; makes a new world file from the template, stamps it with
// the build's version text and tells whether an existing world file carries that stamp.
// One per thread that uses databases (the main thread).
#pragma once

#include "foundation/core/rttimacros.h"
#include "foundation/core/singleton.h"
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
    /// A game database that is still open is closed first.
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
    /// Whether the world file exists, opens and carries this build's stamp in the first
    /// "_Version_" row. Only answers: the file is left as it is, the game database closed.
    bool CheckGameDatabaseVersion(const ::String& worldPath);
    /// Keeps a world file that is not used any more (another build's, or damaged) beside
    /// its place under GetSetAsidePath, together with its journal, instead of deleting it.
    bool SetAsideGameDatabase(const ::String& worldPath);
    /// worldPath + ".old-version".
    static ::String GetSetAsidePath(const ::String& worldPath);
    bool ReopenGameDatabase(const ::String& worldPath);
    /// True only for an existing file.
    bool DatabaseFileExists(const ::String& path) const;
    void DeleteGameDatabase(const ::String& worldPath);
    bool RestoreGameDatabase(const ::String& folder, const ::String& worldPath, const ::String& sourcePath);
    bool CopyDatabaseFile(const ::String& folder, const ::String& sourcePath, const ::String& targetPath);

    const RefPtr<Database>& GetStaticDatabase() const { return staticDatabase_; }
    const RefPtr<Database>& GetGameDatabase() const { return gameDatabase_; }
    const RefPtr<Database>& GetStatisticDatabase() const { return statisticDatabase_; }
    bool HasStaticDatabase() const { return staticDatabase_.IsValid(); }
    bool HasGameDatabase() const { return gameDatabase_.IsValid(); }
    void SetInMemory(bool inMemory) { inMemory_ = inMemory; }
    bool IsInMemory() const { return inMemory_; }
    const ::String& GetVersionStamp() const { return versionStamp_; }

private:
    /// A database from the factory, configured as the server opens every database.
    RefPtr<Database> CreateConfiguredDatabase(const ::String& path, int32_t accessMode) const;
    /// Deletes the file and the SQLite journal beside it, where they exist.
    bool DeleteWithJournal(const ::String& path) const;

    bool inMemory_;
    RefPtr<DbFactory> factory_;
    RefPtr<Database> staticDatabase_;
    RefPtr<Database> gameDatabase_;
    RefPtr<Database> statisticDatabase_;
    ::String versionStamp_;
};

}  // namespace Db
