// A generated game world for the benchmarks: a content home whose level "L" holds a given
// number of entities spread evenly over categories (six columns each), an empty level "E"
// to start in, and the framework (IO server, game server, base game feature unit) standing
// in "E" on a player's world made from it.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/console/console.h"
#include "foundation/messaging/dispatcher.h"
#include "game/basegamefeatureunit.h"
#include "game/entity.h"
#include "game/gameserver.h"
#include "game/property.h"
#include "game/userprofile.h"
#include "io/ioserver.h"
#include "tests/support/tempdir.h"

// Registers for the four callback lists of the frame passes and does nothing in them.
class NoOpProperty : public Game::Property {
    VANTRIS_DECLARE_CLASS(NoOpProperty)

    void RegisterFrameCallbacks() override {
        for (Game::Entity::CallbackType type :
             {Game::Entity::BeginFrame, Game::Entity::MoveBefore, Game::Entity::MoveAfter, Game::Entity::Render}) {
            GetEntity()->RegisterPropertyCallback(this, type);
        }
    }
    void OnBeginFrame() override {}
    void OnMoveBefore() override {}
    void OnMoveAfter() override {}
    void OnRender() override {}
};
// Each benchmark program is one translation unit, so the class is implemented here.
VANTRIS_IMPLEMENT_CLASS(NoOpProperty, "BNOP", Game::Property)
VANTRIS_REGISTER_CLASS(NoOpProperty);

namespace BenchWorld {

inline const char* const PlayLevel = "L";

inline void Exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        fprintf(stderr, "bench content: %s\n", message ? message : "?");
        sqlite3_free(message);
        abort();
    }
}

inline std::string InstanceTable(int category) { return "_Instance_Cat" + std::to_string(category); }

// A content home with `categories` categories sharing the level's `entities` evenly, an empty
// level "E" to start in and the level "L"; entities of every category get `property`.
inline void MakeContent(const std::string& home, int entities, int categories, const std::string& property) {
    std::filesystem::create_directories(home + "/export/db");
    std::filesystem::create_directories(home + "/export_win32/system");
    sqlite3* db = nullptr;
    sqlite3_open((home + "/export/db/static.db4").c_str(), &db);
    Exec(db,
         "CREATE TABLE _Categories (CategoryName TEXT, IsVirtualCategory INTEGER, IsSpecialCategory INTEGER,"
         " CategoryTemplateTable TEXT, CategoryInstanceTable TEXT);");
    for (int c = 0; c < categories; c++) {
        Exec(db, "INSERT INTO _Categories VALUES ('Cat" + std::to_string(c) + "', 0, 0, '', '" + InstanceTable(c) + "');");
    }
    sqlite3_close(db);

    sqlite3_open((home + "/export/db/game.db4").c_str(), &db);
    Exec(db, "BEGIN; CREATE TABLE _Instance_Levels (Id TEXT PRIMARY KEY, _Layers TEXT);"
             "INSERT INTO _Instance_Levels VALUES ('E', ''), ('L', '');");
    const int perCategory = entities / categories;
    for (int c = 0; c < categories; c++) {
        const std::string table = InstanceTable(c);
        Exec(db, "CREATE TABLE " + table +
                     " (Guid BLOB PRIMARY KEY, _Level TEXT, Id TEXT, Name TEXT, Q2DVisible INTEGER, Value INTEGER);"
                     "CREATE INDEX " + table + "_Level ON " + table + " (_Level);"
                     "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " +
                     std::to_string(perCategory) + ") INSERT INTO " + table +
                     " SELECT randomblob(16), 'L', 'id' || x, 'entity ' || x, 1, x FROM n;");
    }
    Exec(db, "COMMIT;");
    sqlite3_close(db);

    std::ofstream xml(home + "/export_win32/system/blueprints.xml");
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BluePrints>\n";
    for (int c = 0; c < categories; c++) {
        xml << "  <Entity type=\"Cat" << c << "\" cppclass=\"Entity\">";
        if (!property.empty()) xml << "<Property type=\"" << property << "\"/>";
        xml << "</Entity>\n";
    }
    xml << "</BluePrints>\n";
}

// The framework on a generated content home: a game server with the base game feature unit
// and a player's world standing in the empty level "E" (or no world yet).
class World {
public:
    /// An empty `startLevel` leaves the unit without a world (for a first load to time).
    World(int entities, int categories, const std::string& property, const char* startLevel = "E") {
        folder_ = TestSupport::RunTempFolder().string();
        MakeContent(folder_ + "/home", entities, categories, property);
        setenv("VANTRIS_HOME", (folder_ + "/home").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder_ + "/data").c_str(), 1);
        console_ = IO::Console::Create();  // not opened: no handler, so progress prints stay quiet
        ioServer_ = IO::IoServer::Create();
        UserProfile::SetAppIdentity("Tamblix", "QuarvelWorld");
        gameServer_ = Game::GameServer::Create();
        gameServer_->Open();
        unit_ = BaseGameFeatureUnit::Create();
        gameServer_->AttachFeatureUnit(unit_.Get());
        if (*startLevel != 0) unit_->NewGame(startLevel);
    }
    ~World() {
        unit_->CleanupWorld();
        gameServer_->Close();
        unit_ = nullptr;
        gameServer_ = nullptr;
        ioServer_ = nullptr;
        console_ = nullptr;
        std::filesystem::remove_all(folder_);
    }
    const std::string& Folder() const { return folder_; }
    /// The player's world file the engine reads the level from.
    std::string WorldFile() const { return folder_ + "/data/Tamblix/QuarvelWorld/player_1/world.db4"; }
    BaseGameFeatureUnit* Unit() const { return unit_.Get(); }
    Game::GameServer* Server() const { return gameServer_.Get(); }

private:
    std::string folder_;
    RefPtr<IO::Console> console_;
    RefPtr<IO::IoServer> ioServer_;
    RefPtr<Game::GameServer> gameServer_;
    RefPtr<BaseGameFeatureUnit> unit_;
};

// The bare counterpart of a level load: the same rows read with plain SQLite calls, on a
// connection with the engine's settings (exclusive locking, cache of 2,000 pages, synchronous
// NORMAL, temporary store in memory), into plain structures.
class BareLevelReader {
public:
    struct Row {
        std::vector<unsigned char> guid;
        std::string level, id, name;
        bool visible = false;
        int value = 0;
    };

    /// Reads from a copy of the file: the engine holds the world exclusively.
    BareLevelReader(const std::string& worldFile, int categories) : categories_(categories) {
        const std::string copy = worldFile + ".bare";
        std::filesystem::copy_file(worldFile, copy, std::filesystem::copy_options::overwrite_existing);
        sqlite3_open(copy.c_str(), &db_);
        Exec(db_, "PRAGMA locking_mode=EXCLUSIVE; PRAGMA cache_size=2000; PRAGMA synchronous=NORMAL;"
                  " PRAGMA temp_store=MEMORY;");
    }
    ~BareLevelReader() { sqlite3_close(db_); }

    /// The level row, then every category's rows of the level, each with a freshly
    /// prepared statement as the engine prepares one per table.
    void Read(std::vector<Row>& rows) {
        sqlite3_stmt* levels = nullptr;
        sqlite3_prepare_v2(db_, "SELECT * FROM _Instance_Levels WHERE Id = ?", -1, &levels, nullptr);
        sqlite3_bind_text(levels, 1, PlayLevel, -1, SQLITE_STATIC);
        while (sqlite3_step(levels) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_text(levels, 1));
        sqlite3_finalize(levels);
        for (int c = 0; c < categories_; c++) {
            sqlite3_stmt* stmt = nullptr;
            const std::string sql = "SELECT * FROM " + InstanceTable(c) + " WHERE _Level = ?";
            sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr);
            sqlite3_bind_text(stmt, 1, PlayLevel, -1, SQLITE_STATIC);
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                Row row;
                const auto* blob = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, 0));
                row.guid.assign(blob, blob + sqlite3_column_bytes(stmt, 0));
                row.level = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
                row.id = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
                row.name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3));
                row.visible = sqlite3_column_int(stmt, 4) != 0;
                row.value = sqlite3_column_int(stmt, 5);
                rows.push_back(std::move(row));
            }
            sqlite3_finalize(stmt);
        }
    }

private:
    sqlite3* db_ = nullptr;
    int categories_;
};

/// The objects of one of the level's entities built directly, as the bare counterpart of
/// what the framework builds: the entity, its property attached to it and to its
/// dispatcher, and the property's four frame callbacks registered.
inline RefPtr<Game::Entity> BuildBareEntity() {
    RefPtr<Game::Entity> entity = Game::Entity::Create();
    RefPtr<Game::Property> property = NoOpProperty::Create();
    entity->AttachProperty(property);
    entity->GetDispatcher()->AttachPort(property.Cast<Messaging::Port>());
    property->RegisterFrameCallbacks();
    return entity;
}

/// Releases them as the framework does: the property taken off its lists and dispatcher,
/// which breaks the entity-property cycle.
inline void ReleaseBareEntity(const RefPtr<Game::Entity>& entity) {
    entity->RemoveProperty(entity->GetProperties()[0]);
}

}  // namespace BenchWorld

