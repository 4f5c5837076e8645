// The script system against bare loops doing the same work:
// - one frame of the triggers manager over 1,000 armed triggers of the current level, each
//   with a condition tree And(Or(counter value, easy mode)) that stays false, against a bare
//   loop asking the same trees' roots through plain virtual calls (aim: at most 1.5x); the
//   engine frame also counts its heap allocations, which must be none;
// - parsing 10,000 script lines into actions against a bare loop that tokenises each line
//   and creates its class by name (aim: at most 2x);
// - saving the state of 5,000 triggers into the world against a bare SQLite transaction
//   updating the same rows (aim: at most 1.3x).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/console/console.h"
#include "foundation/core/factory.h"
#include "game/basegamefeatureunit.h"
#include "game/gameserver.h"
#include "game/userprofile.h"
#include "io/ioserver.h"
#include "script/actions/action.h"
#include "script/conditions/and.h"
#include "script/countermanager.h"
#include "script/scriptfeatureunit.h"
#include "script/tasksmanager.h"
#include "script/triggersmanager.h"
#include "tests/support/tempdir.h"

// Heap allocations of the process, counted while `gCounting` is set.
namespace {
// Read with relaxed order on every allocation. Only the trigger frame benchmark sets it, and only
// around one frame, so setup and the timed loops are never counted.
std::atomic<bool> gCounting{false};
// Number of malloc, calloc and realloc calls seen while counting. free is not wrapped, so this
// counts requests, not live blocks.
std::atomic<long> gAllocations{0};
}  // namespace
// These definitions replace the C library's allocation entry points for the whole process and
// forward each request to the glibc internal versions. The result is therefore unchanged, and the
// only addition is the counter.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* block, size_t size);
// The flag check is a relaxed load, so the path with counting off costs little in the other
// benchmarks. The increment itself only runs inside the counted frame.
extern "C" void* malloc(size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations++;
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations++;
    return __libc_calloc(count, size);
}
// realloc counts as one allocation even when it resizes in place, since any call into it is
// treated as heap work.
extern "C" void* realloc(void* block, size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations++;
    return __libc_realloc(block, size);
}

namespace {

// Triggers per engine frame, also used as the item count reported per iteration of both trigger
// frame benchmarks.
constexpr int NumFrameTriggers = 1000;
constexpr int NumSavedTriggers = 5000;
constexpr int NumLines = 10000;

// Runs one or more SQL statements and aborts the run on the first failure, printing SQLite's
// message. Content building has no recovery path, so a broken schema stops the benchmark instead
// of measuring a half-built world.
void Exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "bench content: %s\n", message ? message : "?");
        sqlite3_free(message);
        abort();
    }
}

// Guid n as text and as its stored blob (Windows layout: data1 little-endian).
std::string GuidText(int n) {
    // Forty bytes holds the 36-character text and its terminator.
    char text[40];
    // For n = 0x10 the first group reads 00000010; the other groups are fixed.
    std::snprintf(text, sizeof(text), "%08x-0000-4000-8000-000000000000", n);
    return text;
}
std::string GuidBlob(int n) {
    char blob[40];
    // Emits an SQL blob literal: the four low bytes of n, low byte first, then the fixed twelve
    // bytes. For n = 0x200003 the literal starts X'03002000'.
    std::snprintf(blob, sizeof(blob), "X'%02X%02X%02X%02X000000408000000000000000'", n & 0xff, (n >> 8) & 0xff,
                  (n >> 16) & 0xff, (n >> 24) & 0xff);
    return blob;
}

// A content home whose level "L" has `triggers` triggers. Trigger t (Guid 0x100000 + t) has
// the condition block 0x200000 + t (rows: Or of the two atoms below it) and the statement
// block 0x300000 + t (a list of one action row). Counter 1 stays 0, so nothing fires.
void MakeContent(const std::string& home, int triggers) {
    // Both export folders must exist before the databases and the blueprint file are written into
    // them.
    std::filesystem::create_directories(home + "/export/db");
    std::filesystem::create_directories(home + "/export_win32/system");
    sqlite3* db = nullptr;
    sqlite3_open((home + "/export/db/static.db4").c_str(), &db);
    // static.db4 holds the condition and statement rows. One transaction around all inserts
    // commits them once instead of once per statement.
    Exec(db, "BEGIN; CREATE TABLE _Categories (CategoryName TEXT, IsVirtualCategory INTEGER, IsSpecialCategory INTEGER,"
             " CategoryTemplateTable TEXT, CategoryInstanceTable TEXT);"
             "CREATE TABLE _Scripts_Conditions (ConditionBlockGUID BLOB, ConditionGUID BLOB, ConditionType TEXT,"
             " ConditionContent TEXT);"
             "CREATE TABLE _Scripts_Statements (StatementBlockGUID BLOB, StatementGUID BLOB, StatementType TEXT,"
             " StatementContent TEXT);");
    for (int t = 0; t < triggers; t++) {
        // Condition row Guids use a stride of 4 per trigger. For t = 3, block is 0x20000C, so the
        // Or row is 0x1020000C and its atoms are 0x1020000D and 0x1020000E, never overlapping
        // trigger 4's 0x10200010.
        const int block = 0x200000 + t * 4;
        // The block key itself uses stride 1 (0x200003 for t = 3) and is shared by the trigger's
        // three condition rows.
        const std::string cblock = GuidBlob(0x200000 + t);
        // The Or row's content lists its two atoms' Guids as text joined by ';'. The first atom
        // compares counter 1, which is created at 0 and stays there, with 1.
        Exec(db, "INSERT INTO _Scripts_Conditions VALUES (" + cblock + ", " + GuidBlob(block + 0x10000000) + ", 'Or', '" +
                     GuidText(block + 0x10000001) + ";" + GuidText(block + 0x10000002) + "'), (" + cblock + ", " +
                     GuidBlob(block + 0x10000001) + ", 'Atom', 'ConditionEqual counter=" + GuidText(1) + " value=1'), (" +
                     cblock + ", " + GuidBlob(block + 0x10000002) + ", 'Atom', 'EasyMode');");
        const std::string sblock = GuidBlob(0x300000 + t);
        // Each statement block is a List row naming one Action row. For t = 3 the list is
        // 0x20000006 and the action 0x20000007, so a stride of 2 keeps the pairs apart.
        Exec(db, "INSERT INTO _Scripts_Statements VALUES (" + sblock + ", " + GuidBlob(0x20000000 + t * 2) + ", 'List', '" +
                     GuidText(0x20000001 + t * 2) + "'), (" + sblock + ", " + GuidBlob(0x20000001 + t * 2) +
                     ", 'Action', 'IncreaseCounter counter=" + GuidText(2) + "');");
    }
    Exec(db, "COMMIT;");
    sqlite3_close(db);

    // game.db4 holds the levels, trigger instances, tasks and counters. Level E exists beside L.
    sqlite3_open((home + "/export/db/game.db4").c_str(), &db);
    Exec(db, "BEGIN; CREATE TABLE _Instance_Levels (Id TEXT PRIMARY KEY, _Layers TEXT);"
             "INSERT INTO _Instance_Levels VALUES ('E', ''), ('L', '');"
             "CREATE TABLE _Instance_Trigger (TaskGUID BLOB PRIMARY KEY ON CONFLICT REPLACE, Name TEXT, _Level TEXT,"
             " TriggerCategory TEXT, Repeat INTEGER, AlwaysRunning INTEGER, ConditionBlock BLOB, ConditionRef BLOB,"
             " StatementBlock BLOB, StatementRef BLOB, State TEXT, CurrentAction TEXT);"
             "CREATE TABLE _Instance_Task (Guid BLOB PRIMARY KEY, Name TEXT, Text TEXT, EasyText TEXT, Children TEXT,"
             " State TEXT);"
             "CREATE TABLE _Instance_Counters (Guid BLOB PRIMARY KEY, Name TEXT, Value INTEGER, Maximum INTEGER);"
             "INSERT INTO _Instance_Counters VALUES (" + GuidBlob(1) + ", 'switch', 0, 5), (" + GuidBlob(2) +
                 ", 'hits', 0, 100000);");
    // Each trigger points at its own condition block and Or root, using the same 0x200000 + 4t +
    // 0x10000000 value as above. It also points at its statement block and List root. Repeat and
    // AlwaysRunning are 0 and State is empty.
    for (int t = 0; t < triggers; t++) {
        Exec(db, "INSERT INTO _Instance_Trigger VALUES (" + GuidBlob(0x100000 + t) + ", 't" + std::to_string(t) +
                     "', 'L', '', 0, 0, " + GuidBlob(0x200000 + t) + ", " + GuidBlob(0x200000 + t * 4 + 0x10000000) +
                     ", " + GuidBlob(0x300000 + t) + ", " + GuidBlob(0x20000000 + t * 2) + ", '', '');");
    }
    Exec(db, "COMMIT;");
    sqlite3_close(db);
    // The blueprint file lists no entities, since this content has none.
    std::ofstream(home + "/export_win32/system/blueprints.xml") << "<?xml version=\"1.0\"?>\n<BluePrints/>\n";
}

// The script system on a generated content home, standing in level "L".
class World {
public:
    // Builds everything in a fresh temporary folder, so each benchmark starts from its own content
    // and save data.
    explicit World(int triggers) {
        folder_ = TestSupport::RunTempFolder().string();
        MakeContent(folder_ + "/home", triggers);
        // The content home and data home are redirected into the temporary folder before any
        // server is created. The third argument overwrites any value from the calling environment.
        setenv("VANTRIS_HOME", (folder_ + "/home").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder_ + "/data").c_str(), 1);
        console_ = IO::Console::Create();  // not opened: progress prints stay quiet
        ioServer_ = IO::IoServer::Create();
        UserProfile::SetAppIdentity("Tamblix", "QuarvelWorld");
        gameServer_ = Game::GameServer::Create();
        gameServer_->Open();
        unit_ = BaseGameFeatureUnit::Create();
        gameServer_->AttachFeatureUnit(unit_.Get());
        gameServer_->AttachFeatureUnit(ScriptFeatureUnit::Create());
        // A plain feature unit carries the counter, task and trigger managers, attached in that
        // order.
        RefPtr<FeatureUnit> story = FeatureUnit::Create();
        gameServer_->AttachFeatureUnit(story);
        story->AttachManager(CounterManager::Create());
        story->AttachManager(TasksManager::Create());
        story->AttachManager(TriggersManager::Create());
        // The new game starts only after every unit and manager is attached.
        unit_->NewGame("L");
    }
    // Tears down in reverse: world cleanup runs before the server closes, and references are
    // released before the folder is deleted.
    ~World() {
        unit_->CleanupWorld();
        gameServer_->Close();
        unit_ = nullptr;
        gameServer_ = nullptr;
        ioServer_ = nullptr;
        console_ = nullptr;
        std::filesystem::remove_all(folder_);
    }
    // The save database under the data home set in the constructor; the bare SQLite benchmark
    // copies it.
    std::string WorldFile() const { return folder_ + "/data/Tamblix/QuarvelWorld/player_1/world.db4"; }

private:
    std::string folder_;
    RefPtr<IO::Console> console_;
    RefPtr<IO::IoServer> ioServer_;
    RefPtr<Game::GameServer> gameServer_;
    RefPtr<BaseGameFeatureUnit> unit_;
};

// Counts triggers whose IsActivated is true. Both benchmarks that use it expect every generated
// trigger to be active before measuring.
int ActivatedTriggers() {
    int count = 0;
    const Array<RefPtr<Trigger>>& triggers = TriggersManager::Instance()->GetTriggers();
    for (int32_t i = 0; i < triggers.Size(); i++) count += triggers[i]->IsActivated() ? 1 : 0;
    return count;
}

void BM_TriggerFrame_Engine(benchmark::State& state) {
    World world(NumFrameTriggers);
    // With the error set before the loop, the benchmark loop runs no iterations.
    if (ActivatedTriggers() != NumFrameTriggers) state.SkipWithError("triggers not activated");
    TriggersManager* triggers = TriggersManager::Instance();
    // The first frame may set up caches or grow containers once, so only the second frame is
    // counted.
    triggers->OnFrame();  // warm
    // Reset just before counting starts, so nothing from setup carries over.
    gAllocations = 0;
    gCounting = true;
    triggers->OnFrame();
    gCounting = false;
    const long allocations = gAllocations.load();
    // A frame in which no condition changes must not touch the heap; any nonzero count fails the
    // run.
    if (allocations != 0) state.SkipWithError("a frame with nothing changing allocated");
    for (auto _ : state) triggers->OnFrame();
    // Checked after all timed frames: a pending count above zero means a condition became true,
    // and the timing would include firing work.
    if (triggers->GetNumPending() != 0) state.SkipWithError("a trigger fired");
    state.counters["allocations_per_frame"] = double(allocations);
    // Items are triggers, so the rate reads as triggers evaluated per second.
    state.SetItemsProcessed(state.iterations() * NumFrameTriggers);
}
BENCHMARK(BM_TriggerFrame_Engine)->Unit(benchmark::kMicrosecond);

// The same condition trees, each root asked through a plain virtual call.
void BM_TriggerFrame_BareLoop(benchmark::State& state) {
    // A full world is built so the trees are the engine's own objects.
    World world(NumFrameTriggers);
    std::vector<Conditions::Condition*> roots;
    const Array<RefPtr<Trigger>>& triggers = TriggersManager::Instance()->GetTriggers();
    // Raw root pointers are collected once, outside timing; the world still holds the triggers
    // while the loop runs.
    for (int32_t i = 0; i < triggers.Size(); i++) roots.push_back(triggers[i]->GetCondition().Get());
    for (auto _ : state) {
        bool any = false;
        // Accumulating into any and passing it to DoNotOptimize keeps every Evaluate call from
        // being dropped.
        for (Conditions::Condition* root : roots) any |= root->Evaluate();
        benchmark::DoNotOptimize(any);
    }
    state.SetItemsProcessed(state.iterations() * NumFrameTriggers);
}
BENCHMARK(BM_TriggerFrame_BareLoop)->Unit(benchmark::kMicrosecond);

// Builds NumLines lines cycling through three forms, each ended by ';'. For 10,000 lines that is
// 3,334 IncreaseCounter, 3,333 Wait and 3,333 SetCounterValue lines.
std::string ScriptContent() {
    std::string content;
    for (int i = 0; i < NumLines; i++) {
        switch (i % 3) {
            case 0: content += "IncreaseCounter counter=" + GuidText(i) + ";"; break;
            case 1: content += "Wait time=1.5;"; break;
            default: content += "SetCounterValue counter=" + GuidText(i) + " value=3;"; break;
        }
    }
    return content;
}

void BM_ParseLines_Engine(benchmark::State& state) {
    // The text is built once outside the timed loop, so only parsing is measured.
    const String content(ScriptContent().c_str());
    for (auto _ : state) {
        Array<RefPtr<Actions::Action>> actions = Actions::Action::ParseList(content);
        // The count is checked every iteration, so a parser that drops or merges lines fails
        // instead of looking fast.
        if (actions.Size() != NumLines) state.SkipWithError("wrong action count");
        benchmark::DoNotOptimize(actions.begin());
    }
    state.SetItemsProcessed(state.iterations() * NumLines);
}
BENCHMARK(BM_ParseLines_Engine)->Unit(benchmark::kMillisecond);

// Split at ";", tokenise each line, create the named class.
void BM_ParseLines_BareLoop(benchmark::State& state) {
    const String content(ScriptContent().c_str());
    // The factory lookup is hoisted out of the timed loop.
    Factory* factory = Factory::Instance();
    for (auto _ : state) {
        // Created objects live until the iteration ends, so their release is timed, as with the
        // engine's action array.
        std::vector<RefPtr<Core::RefCounted>> objects;
        Array<String> lines;
        content.Tokenize(";", lines);
        for (int32_t i = 0; i < lines.Size(); i++) {
            CmdLine args(lines[i]);
            // The prefix turns each command name into the class name looked up, so Wait becomes
            // Actions::Wait.
            String name("Actions::");
            name.Append(args.GetCmdName());
            objects.emplace_back(factory->Create(name));
        }
        benchmark::DoNotOptimize(objects.data());
    }
    state.SetItemsProcessed(state.iterations() * NumLines);
}
BENCHMARK(BM_ParseLines_BareLoop)->Unit(benchmark::kMillisecond);

void BM_SaveTriggers_Engine(benchmark::State& state) {
    // The 5,000-trigger world is built once, and each iteration saves all triggers again into it.
    World world(NumSavedTriggers);
    if (ActivatedTriggers() != NumSavedTriggers) state.SkipWithError("triggers not activated");
    for (auto _ : state) TriggersManager::Instance()->SaveTriggers();
    state.SetItemsProcessed(state.iterations() * NumSavedTriggers);
}
BENCHMARK(BM_SaveTriggers_Engine)->Unit(benchmark::kMillisecond);

// The same rows updated by key in one transaction, on a copy of the same world.
void BM_SaveTriggers_BareSqlite(benchmark::State& state) {
    World world(NumSavedTriggers);
    // Working on a copy leaves the engine's own world file untouched while the world is still
    // open.
    const std::string copy = world.WorldFile() + ".copy";
    // One save runs first, so the copied file already holds the trigger rows.
    TriggersManager::Instance()->SaveTriggers();
    std::filesystem::copy_file(world.WorldFile(), copy);
    sqlite3* db = nullptr;
    sqlite3_open(copy.c_str(), &db);
    // Exclusive locking keeps the file lock after the first transaction instead of taking it again
    // at each commit.
    Exec(db, "PRAGMA locking_mode=EXCLUSIVE;");
    std::vector<std::vector<unsigned char>> keys;
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT TaskGUID FROM _Instance_Trigger", -1, &select, nullptr);
    // Keys are copied out because a column blob pointer is only valid until the next step or
    // finalize.
    while (sqlite3_step(select) == SQLITE_ROW) {
        const auto* blob = static_cast<const unsigned char*>(sqlite3_column_blob(select, 0));
        keys.emplace_back(blob, blob + sqlite3_column_bytes(select, 0));
    }
    sqlite3_finalize(select);
    for (auto _ : state) {
        Exec(db, "BEGIN;");
        sqlite3_stmt* update = nullptr;
        // Preparing inside the loop puts statement compilation into each timed save.
        sqlite3_prepare_v2(db, "UPDATE _Instance_Trigger SET State = ?, CurrentAction = ? WHERE TaskGUID = ?", -1,
                           &update, nullptr);
        for (const auto& key : keys) {
            // The same fixed values are bound for every row. SQLITE_STATIC needs the literals and
            // keys to outlive each step, which they do.
            sqlite3_bind_text(update, 1, "notstarted", -1, SQLITE_STATIC);
            sqlite3_bind_text(update, 2, "-1", -1, SQLITE_STATIC);
            sqlite3_bind_blob(update, 3, key.data(), int(key.size()), SQLITE_STATIC);
            sqlite3_step(update);
            // Reset readies the statement for the next row; the bindings stay, but each one is
            // bound again anyway.
            sqlite3_reset(update);
        }
        sqlite3_finalize(update);
        Exec(db, "COMMIT;");
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * NumSavedTriggers);
}
BENCHMARK(BM_SaveTriggers_BareSqlite)->Unit(benchmark::kMillisecond);

}  // namespace
