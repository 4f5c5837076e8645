// Creating the mini-games of a level at its load against reading their rows alone (aim: at
// most 2x). The world holds one game of each kind, fourteen rows of "_Instance_MiniGame" as
// the demo's rooms have them (the demo's rows but Drag, Script's twin), all on
// "demo_study". The game runs on a copy of the built demo content whose world template has
// that table (null window and GPU back ends, silent audio), standing on that level; the
// engine benchmark is the manager's creation of every game from the table (the reader, the
// class by name or type, each game reading its row), the games of the run before dropped;
// the bare loop does the same observable work with SQLite on a copy of the same file, with
// the engine's connection settings: the same rows into plain rows through a freshly
// prepared statement, and, for each game the engine makes a list game of, the same one
// statement asking which of its items still have their row (the others are found).
// VANTRIS_CONTENT_HOME names the built content (default: home in the build folder).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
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
#include "minigames/hominigame.h"
#include "minigames/minigamesmanagerbase.h"
#include "tests/support/tempdir.h"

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
        const std::string home = (TestSupport::RunTempFolder() / "home").string();
        if (MakeHome(content, home).empty()) return nullptr;
        GameApp* game = BenchGame::Open(home);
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

std::string Text(sqlite3_stmt* stmt, int column) {
    const unsigned char* value = sqlite3_column_text(stmt, column);
    return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
}

// The 16 stored bytes of a GUID text ("81000000-0000-4000-8000-000000000110"): the first
// three groups little-endian, as the world stores them. False for any other text.
bool GuidBytes(const std::string& text, unsigned char out[16]) {
    if (text.size() != 36) return false;
    unsigned char bytes[16];
    int n = 0;
    for (size_t i = 0; i < text.size(); i++) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') return false;
            continue;
        }
        const char c = text[i];
        const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (v < 0) return false;
        bytes[n / 2] = (n % 2 == 0) ? (unsigned char)(v << 4) : (unsigned char)(bytes[n / 2] | v);
        n++;
    }
    const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int i = 0; i < 16; i++) out[i] = bytes[order[i]];
    return true;
}

// The same observable work as the engine's load, done plainly: every row of the table into
// plain rows, then, for each list game, which of its items still have their row in the
// item table (one statement with a parameter per item, as the engine asks it). Returns the
// rows; `found` counts the items found.
__attribute__((noinline)) std::vector<BareRow> ReadBare(sqlite3* db, const std::vector<std::string>& listGames, size_t& found) {
    std::vector<BareRow> rows;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM _Instance_MiniGame", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        BareRow row;
        const auto* blob = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, 0));
        row.guid.assign(blob, blob + sqlite3_column_bytes(stmt, 0));
        row.name = Text(stmt, 1);
        row.type = Text(stmt, 2);
        row.status = Text(stmt, 3);
        row.level = Text(stmt, 4);
        row.normalName = Text(stmt, 5);
        row.text = Text(stmt, 6);
        row.items = Text(stmt, 7);
        row.itemsState = Text(stmt, 8);
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    found = 0;
    for (const BareRow& row : rows) {
        if (std::find(listGames.begin(), listGames.end(), row.name) == listGames.end()) continue;
        std::vector<std::array<unsigned char, 16>> items;
        for (size_t start = 0; start < row.items.size();) {
            size_t end = row.items.find(';', start);
            if (end == std::string::npos) end = row.items.size();
            std::array<unsigned char, 16> bytes;
            if (GuidBytes(row.items.substr(start, end - start), bytes.data())) items.push_back(bytes);
            start = end + 1;
        }
        if (items.empty()) continue;
        std::string sql = std::string("SELECT Guid FROM ") + HOMiniGame::ItemTable + " WHERE Guid IN (?";
        for (size_t k = 1; k < items.size(); k++) sql += ",?";
        sql += ")";
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
        for (size_t k = 0; k < items.size(); k++) sqlite3_bind_blob(stmt, int(k + 1), items[k].data(), 16, SQLITE_STATIC);
        size_t present = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) present++;
        sqlite3_finalize(stmt);
        found += items.size() - present;
    }
    return rows;
}

void BM_MiniGamesLoadBare(benchmark::State& state) {
    if (App() == nullptr) return state.SkipWithError("no demo content");
    // The games the engine makes list games of, which learn their found items at the load.
    std::vector<std::string> listGames;
    const Array<RefPtr<MiniGame>>& live = ManagerAccess::Games(MiniGamesManagerBase::Instance());
    for (int32_t i = 0; i < live.Size(); i++) {
        if (live[i]->IsA(HOMiniGame::RTTI)) listGames.push_back(live[i]->GetName().AsCharPtr());
    }
    // The same rows, in a copy of the world template the game started from.
    const std::string copy = std::string(std::getenv("VANTRIS_HOME")) + "/../bare.db4";
    std::error_code error;
    fs::copy_file(std::string(std::getenv("VANTRIS_HOME")) + "/export/db/game.db4", copy,
                  fs::copy_options::overwrite_existing, error);
    sqlite3* db = nullptr;
    sqlite3_open(copy.c_str(), &db);
    Exec(db, "PRAGMA locking_mode=EXCLUSIVE; PRAGMA cache_size=2000; PRAGMA synchronous=NORMAL; PRAGMA temp_store=MEMORY;");
    size_t rowCount = 0;
    for (auto _ : state) {
        size_t found = 0;
        const std::vector<BareRow> rows = ReadBare(db, listGames, found);
        rowCount = rows.size();
        benchmark::DoNotOptimize(rows.data());
        benchmark::DoNotOptimize(found);
    }
    state.counters["games"] = double(rowCount);
    state.counters["list games"] = double(listGames.size());
    sqlite3_close(db);
}
BENCHMARK(BM_MiniGamesLoadBare)->Unit(benchmark::kMicrosecond);

}  // namespace
