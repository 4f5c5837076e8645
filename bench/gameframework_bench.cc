// The game framework against bare loops doing the same work:
// - loading a level of 2,000 entities in 20 categories from a world database (instance rows
//   read, entities created from blueprints and attached, every manager's load) against a
//   bare SQLite read of the same rows on one connection (aim: at most 2x);
// - the game server's three frame passes over 2,000 entities whose one property does nothing
//   in its four per-frame callbacks, against a bare loop making the same four virtual calls
//   per entity in the same sweep order (aim: at most 1.5x).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "db/attr/attributes.h"
#include "foundation/console/console.h"
#include "game/basegamefeatureunit.h"
#include "game/entity.h"
#include "game/entitymanager.h"
#include "game/gameserver.h"
#include "game/loaderserver.h"
#include "game/property.h"
#include "game/userprofile.h"
#include "io/ioserver.h"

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
VANTRIS_IMPLEMENT_CLASS(NoOpProperty, "BNOP", Game::Property)
VANTRIS_REGISTER_CLASS(NoOpProperty);

namespace {

constexpr int NumEntities = 2000;
constexpr int NumLoadCategories = 20;
const char* const PlayLevel = "L";

void Exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        fprintf(stderr, "bench content: %s\n", message ? message : "?");
        sqlite3_free(message);
        abort();
    }
}

std::string InstanceTable(int category) { return "_Instance_Cat" + std::to_string(category); }

// A content home with `categories` categories sharing the level's entities evenly, an empty
// level "E" to start in and the level "L"; entities of every category get `property`.
void MakeContent(const std::string& home, int categories, const std::string& property) {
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
    const int perCategory = NumEntities / categories;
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
// and a player's world standing in the empty level "E".
class World {
public:
    World(int categories, const std::string& property) {
        char pattern[] = "/tmp/vantris-bench-XXXXXX";
        folder_ = mkdtemp(pattern);
        MakeContent(folder_ + "/home", categories, property);
        setenv("VANTRIS_HOME", (folder_ + "/home").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder_ + "/data").c_str(), 1);
        console_ = IO::Console::Create();  // not opened: no handler, so progress prints stay quiet
        ioServer_ = IO::IoServer::Create();
        UserProfile::SetAppIdentity("Tamblix", "QuarvelWorld");
        gameServer_ = Game::GameServer::Create();
        gameServer_->Open();
        unit_ = BaseGameFeatureUnit::Create();
        gameServer_->AttachFeatureUnit(unit_.Get());
        unit_->NewGame("E");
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
    BaseGameFeatureUnit* Unit() const { return unit_.Get(); }
    Game::GameServer* Server() const { return gameServer_.Get(); }

private:
    std::string folder_;
    RefPtr<IO::Console> console_;
    RefPtr<IO::IoServer> ioServer_;
    RefPtr<Game::GameServer> gameServer_;
    RefPtr<BaseGameFeatureUnit> unit_;
};

void BM_LevelLoad_Engine(benchmark::State& state) {
    World world(NumLoadCategories, std::string());
    world.Unit()->SetCurrentLevel(PlayLevel);
    for (auto _ : state) {
        world.Unit()->SetupWorldFromCurrentLevel();
        state.PauseTiming();
        if (int(EntityManager::Instance()->GetEntities().Size()) != NumEntities) state.SkipWithError("wrong entity count");
        EntityManager::Instance()->RemoveAllEntities();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * NumEntities);
}
BENCHMARK(BM_LevelLoad_Engine)->Unit(benchmark::kMillisecond);

// The same rows (every column, typed) read from the same world file.
void BM_LevelLoad_BareSqlite(benchmark::State& state) {
    World world(NumLoadCategories, std::string());
    const std::string worldFile = world.Folder() + "/data/Tamblix/QuarvelWorld/player_1/world.db4";
    world.Unit()->CleanupWorld();
    sqlite3* db = nullptr;
    // The engine holds the world exclusively; a copy is read instead.
    std::filesystem::copy_file(worldFile, worldFile + ".copy");
    sqlite3_open_v2((worldFile + ".copy").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    struct Row {
        std::vector<unsigned char> guid;
        std::string level, id, name;
        bool visible;
        int value;
    };
    std::vector<Row> rows;
    for (auto _ : state) {
        rows.clear();
        sqlite3_stmt* levels = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM _Instance_Levels WHERE Id = ?", -1, &levels, nullptr);
        sqlite3_bind_text(levels, 1, PlayLevel, -1, SQLITE_STATIC);
        while (sqlite3_step(levels) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_text(levels, 1));
        sqlite3_finalize(levels);
        for (int c = 0; c < NumLoadCategories; c++) {
            sqlite3_stmt* stmt = nullptr;
            const std::string sql = "SELECT * FROM " + InstanceTable(c) + " WHERE _Level = ?";
            sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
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
        benchmark::DoNotOptimize(rows.data());
    }
    if (int(rows.size()) != NumEntities) state.SkipWithError("wrong row count");
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * NumEntities);
}
BENCHMARK(BM_LevelLoad_BareSqlite)->Unit(benchmark::kMillisecond);

void BM_FramePasses_Engine(benchmark::State& state) {
    World world(1, "NoOpProperty");
    world.Unit()->SetCurrentLevel(PlayLevel);
    world.Unit()->SetupWorldFromCurrentLevel();
    world.Server()->Start();
    world.Server()->OnFrame();  // the new entities join the active list
    if (int(EntityManager::Instance()->GetActiveEntities().Size()) != NumEntities) state.SkipWithError("not active");
    for (auto _ : state) {
        world.Server()->OnFrame();
    }
    state.SetItemsProcessed(state.iterations() * NumEntities);
}
BENCHMARK(BM_FramePasses_Engine)->Unit(benchmark::kMicrosecond);

// The four sweeps of the frame as a plain loop over the properties.
void BM_FramePasses_BareLoop(benchmark::State& state) {
    std::vector<RefPtr<Game::Property>> owned;
    std::vector<Game::Property*> properties;
    for (int i = 0; i < NumEntities; i++) {
        owned.push_back(NoOpProperty::Create());
        properties.push_back(owned.back().Get());
    }
    for (auto _ : state) {
        for (Game::Property* p : properties) p->OnBeginFrame();
        for (Game::Property* p : properties) p->OnMoveBefore();
        for (Game::Property* p : properties) p->OnMoveAfter();
        for (Game::Property* p : properties) p->OnRender();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * NumEntities);
}
BENCHMARK(BM_FramePasses_BareLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
