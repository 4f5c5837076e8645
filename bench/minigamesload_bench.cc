// Creating the mini-games of a level at its load against reading their rows alone (aim: at
// most 2x). The world holds one game of each kind, fourteen rows of "_Instance_MiniGame" as
// the demo's rooms have them (the demo's rows but Drag, Script's twin), all on
// "demo_study". The game runs on a copy of the built demo content whose world template has
// that table (null window and GPU back ends, silent audio), standing on that level; the
// engine benchmark is the manager's creation of every game from the table (the reader, the
// class by name or type, each game reading its row), the games of the run before dropped;
// the bare loop reads the same rows with SQLite on a copy of the same file, with the
// engine's connection settings and a freshly prepared statement, into plain rows.
// VANTRIS_CONTENT_HOME names the built content (default: home in the build folder).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/gameapp.h"
#include "bench/benchgame.h"
#include "coreui/uimanager.h"
#include "game/basegamefeatureunit.h"
#include "game/gameserver.h"
#include "minigames/minigamesmanagerbase.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* Level = "demo_study";
constexpr int GameCount = 14;

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// A copy of the content home that links every file but the world template, which is copied
// with the fourteen games on one level. Returns the template's path, or "" on failure.
std::string MakeHome(const std::string& from, const std::string& to) {
    std::error_code error;
    fs::create_directories(to + "/export/db", error);
    for (const auto& entry : fs::directory_iterator(from)) {
        if (entry.path().filename() != "export") fs::create_symlink(entry.path(), fs::path(to) / entry.path().filename(), error);
    }
    for (const auto& entry : fs::directory_iterator(from + "/export")) {
        if (entry.path().filename() != "db") {
            fs::create_symlink(entry.path(), fs::path(to + "/export") / entry.path().filename(), error);
        }
    }
    for (const auto& entry : fs::directory_iterator(from + "/export/db")) {
        if (entry.path().filename() != "game.db4") {
            fs::create_symlink(entry.path(), fs::path(to + "/export/db") / entry.path().filename(), error);
        }
    }
    const std::string world = to + "/export/db/game.db4";
    if (!fs::copy_file(from + "/export/db/game.db4", world, error)) return "";
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(world.c_str(), &db) == SQLITE_OK &&
              Exec(db, "DELETE FROM _Instance_MiniGame WHERE Name = 'drag';"
                       " UPDATE _Instance_MiniGame SET GameLevel = 'demo_study';");
    sqlite3_stmt* count = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM _Instance_MiniGame", -1, &count, nullptr) == SQLITE_OK &&
         sqlite3_step(count) == SQLITE_ROW && sqlite3_column_int(count, 0) == GameCount;
    sqlite3_finalize(count);
    sqlite3_close(db);
    return ok ? world : "";
}

// The game on the changed content, opened once for the run and standing on the level.
GameApp* App() {
    static GameApp* app = []() -> GameApp* {
        const std::string content = BenchGame::ContentHome();
        if (!fs::exists(content + "/export/db/game.db4")) return nullptr;
        char folder[] = "/tmp/minigamesload_bench_XXXXXX";
        if (!mkdtemp(folder)) return nullptr;
        const std::string home = std::string(folder) + "/home";
        if (MakeHome(content, home).empty()) return nullptr;
        GameApp* game = BenchGame::Open(home, "minigamesload_bench");
        if (!game) return nullptr;
        BaseGameFeatureUnit* base = BaseGameFeatureUnit::Instance();
        base->SetLevelToSwitch(Level);
        const bool there = BenchGame::FramesUntil([&] {
            return base->GetCurrentLevel() == Level &&
                   !(CoreUI::UIManager::HasInstance() && CoreUI::UIManager::Instance()->IsLoadScreenShown());
        });
        return there ? game : nullptr;
    }();
    return app;
}

// The manager's creation of its games, reached from outside for the benchmark.
struct ManagerAccess : MiniGamesManagerBase {
    static void Load(MiniGamesManagerBase* manager) { (manager->*&ManagerAccess::LoadGames)(); }
    static Array<RefPtr<MiniGame>>& Games(MiniGamesManagerBase* manager) { return manager->*&ManagerAccess::games; }
    static bool& Loaded(MiniGamesManagerBase* manager) { return manager->*&ManagerAccess::isLoaded; }
};

void BM_MiniGamesLoad(benchmark::State& state) {
    if (App() == nullptr) return state.SkipWithError("no demo content");
    MiniGamesManagerBase* manager = MiniGamesManagerBase::Instance();
    Array<RefPtr<MiniGame>>& games = ManagerAccess::Games(manager);
    // The running world's games stay aside while the benchmark makes its own.
    const Array<RefPtr<MiniGame>> live = games;
    if (live.Size() != GameCount) return state.SkipWithError("the world does not hold the fourteen games");
    for (auto _ : state) {
        games.Clear();
        ManagerAccess::Loaded(manager) = false;
        ManagerAccess::Load(manager);
        benchmark::DoNotOptimize(games.Size());
    }
    state.counters["games"] = games.Size();
    games = live;
    ManagerAccess::Loaded(manager) = true;
}
BENCHMARK(BM_MiniGamesLoad)->Unit(benchmark::kMicrosecond);

struct BareRow {
    std::vector<unsigned char> guid;
    std::string name, type, status, level, normalName, text, items, itemsState;
};

void BM_MiniGamesLoadBare(benchmark::State& state) {
    if (App() == nullptr) return state.SkipWithError("no demo content");
    // The same rows, in a copy of the world template the game started from.
    const std::string copy = std::string(std::getenv("VANTRIS_HOME")) + "/../bare.db4";
    std::error_code error;
    fs::copy_file(std::string(std::getenv("VANTRIS_HOME")) + "/export/db/game.db4", copy,
                  fs::copy_options::overwrite_existing, error);
    sqlite3* db = nullptr;
    sqlite3_open(copy.c_str(), &db);
    Exec(db, "PRAGMA locking_mode=EXCLUSIVE; PRAGMA cache_size=2000; PRAGMA synchronous=NORMAL; PRAGMA temp_store=MEMORY;");
    auto text = [](sqlite3_stmt* stmt, int column) {
        const unsigned char* value = sqlite3_column_text(stmt, column);
        return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
    };
    size_t rowCount = 0;
    for (auto _ : state) {
        std::vector<BareRow> rows;
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM _Instance_MiniGame", -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            BareRow row;
            const auto* blob = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, 0));
            row.guid.assign(blob, blob + sqlite3_column_bytes(stmt, 0));
            row.name = text(stmt, 1);
            row.type = text(stmt, 2);
            row.status = text(stmt, 3);
            row.level = text(stmt, 4);
            row.normalName = text(stmt, 5);
            row.text = text(stmt, 6);
            row.items = text(stmt, 7);
            row.itemsState = text(stmt, 8);
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
        rowCount = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["games"] = double(rowCount);
    sqlite3_close(db);
}
BENCHMARK(BM_MiniGamesLoadBare)->Unit(benchmark::kMicrosecond);

}  // namespace
