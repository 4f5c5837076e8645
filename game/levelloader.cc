/*
 * Looks a level up by Id in the world's "_Instance_Levels" table and takes its semicolon-separated
 * active layers. It then has the category manager load the level's instance rows, and only after
 * that runs the loader server's entity loaders with those layers. Each failure other than the
 * row-count checks returns false after a warning.
 */
#include "game/levelloader.h"

#include "db/attr/attributes.h"
#include "db/database.h"
#include "db/dbserver.h"
#include "db/reader.h"
#include "foundation/core/debug.h"
#include "game/categorymanager.h"
#include "game/loaderserver.h"

namespace LevelLoader {

bool Load(const String& levelName) {
    Print("LevelLoader::Load 1\n");
    Print("LevelLoader::Load 2\n");
    Print("LevelLoader::Load 3\n");

    Db::DbServer* dbServer = Db::DbServer::Instance();
    // This tests only that a game database exists; whether it is open shows when the reader opens.
    if (!dbServer || !dbServer->GetGameDatabase()) {
        Warning("LevelLoader::Load(): no world database is open to load level '%s' from\n", levelName.AsCharPtr());
        return false;
    }
    RefPtr<Db::Reader> reader = Db::Reader::Create();
    reader->SetDatabase(dbServer->GetGameDatabase());
    reader->SetTableName("_Instance_Levels");
    reader->AddFilterAttr(Attr::Attribute(Attr::Id, levelName));
    // A read the file refuses is the caller's to tell (noted on the database): nothing of
    // the level is loaded.
    if (!reader->Open()) {
        Warning("LevelLoader::Load(): level '%s' could not be read from the world database\n", levelName.AsCharPtr());
        return false;
    }
    Print("LevelLoader::Load 2\n");
    if (reader->GetNumRows() == 0) {
        Error("LevelLoader::Load(): level '%s' not found in world database!", levelName.AsCharPtr());
    }
    if (reader->GetNumRows() > 1) {
        Error("LevelLoader::Load(): more then one level '%s' in world database!", levelName.AsCharPtr());
    }

    Print("LevelLoader::Load 3\n");
    reader->SetCurrentRow(0);
    Array<String> activeLayers;
    // A Layers_ value of "base;night" gives the two layers base and night; with no Layers_ column
    // the list stays empty.
    if (reader->HasAttr(Attr::Layers_)) activeLayers = reader->GetString(Attr::Layers_).Tokenize(";");
    reader->Close();

    const RefPtr<Db::Database> world = dbServer->GetGameDatabase();
    // LoadLevelInstances returns nothing, so a read failure count that moved during the call is
    // how a refused instance read is seen.
    const int64_t failures = world->GetReadFailureCount();
    CategoryManager::Instance()->LoadLevelInstances(levelName);
    if (world->GetReadFailureCount() != failures) {
        Warning("LevelLoader::Load(): the instances of level '%s' could not be read from the world database\n",
                levelName.AsCharPtr());
        return false;
    }

    Print("LevelLoader::Load 4\n");
    LoaderServer::Instance()->RunEntityLoaders(activeLayers);
    return true;
}

}  // namespace LevelLoader
