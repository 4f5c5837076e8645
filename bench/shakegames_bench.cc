// The pointer games against bare loops, side by side in one run: one frame of each running
// game (Shake, Micro, Drag) on a world whose level holds the game's entities, against a
// loop that does the same per-frame work by hand on the same entities and interface
// elements: the same visibility switches, the same mouse read, the same transform message
// to the item and write of its attribute, the same target rectangle, path sum and progress
// step every 0.2 s of game time (frames of 0.011 s; the mouse stands still, so the bar
// stays empty). Aim: at most 1.5x. (Script has no per-frame work.)
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "coreui/uianimator.h"
#include "db/attr/attributes.h"
#include "foundation/console/console.h"
#include "game/basegamefeatureunit.h"
#include "game/entitymanager.h"
#include "game/featureunit.h"
#include "game/gameserver.h"
#include "game/gametimesource.h"
#include "game/messages/basegamefeature/updatetransform.h"
#include "game/messages/q2dgraphicsfeature/setcolour.h"
#include "game/userprofile.h"
#include "io/ioserver.h"
#include "minigames/drag.h"
#include "minigames/micro.h"
#include "minigames/minigamesmanager.h"
#include "minigames/shake.h"
#include "render/input/inputevent.h"
#include "render/input/inputserver.h"
#include "render/input/mouse.h"
#include "tests/support/tempdir.h"

namespace {

// Game time of one frame, given to the time source once in GamesWorld; the bare Shake loop adds it
// on every iteration.
constexpr double kFrameTime = 0.011;

// Runs SQL and aborts the run on the first failure, printing SQLite's message.
void Exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "bench content: %s\n", message ? message : "?");
        sqlite3_free(message);
        abort();
    }
}

// The tail is twelve zero-padded decimal digits, so Uuid(6) ends in 000000000006 and each piece
// number gives a distinct Guid.
std::string Uuid(int n) {
    char text[40];
    std::snprintf(text, sizeof(text), "de382000-0000-4000-8000-%012d", n);
    return text;
}

// Parses the text and emits Guid's own binary form as an SQL blob literal, so the stored bytes
// follow Guid's layout rather than a hand-written one.
std::string Blob(const std::string& uuid) {
    const Guid guid = Guid::FromString(uuid.c_str());
    const unsigned char* bytes = nullptr;
    const size_t size = guid.AsBinary(bytes);
    std::string text = "X'";
    char hex[3];
    for (size_t i = 0; i < size; i++) {
        std::snprintf(hex, sizeof(hex), "%02X", bytes[i]);
        text += hex;
    }
    return text + "'";
}

// Writes each float's bytes in host order into one hex blob. The 16-value call below becomes a
// 64-byte matrix and the 4-value calls become 16-byte vectors.
std::string Floats(std::initializer_list<float> values) {
    std::string text = "X'";
    char hex[3];
    for (float v : values) {
        unsigned char bytes[4];
        std::memcpy(bytes, &v, 4);
        for (unsigned char b : bytes) {
            std::snprintf(hex, sizeof(hex), "%02X", b);
            text += hex;
        }
    }
    return text + "'";
}

// One generated entity: its number for the Guid, a name used as both Id and Name, and a position
// with a size.
struct Piece {
    int n;
    const char* name;
    float x, y, w, h;
};

// Shake lists pieces 1 to 3 as its items, Micro lists piece 6 and Drag lists piece 11. The other
// pieces exist only as entities in the level.
const Piece kPieces[] = {
    {1, "shake_item", 100, 100, 64, 96},      {2, "shake_target", 300, 200, 300, 220}, {3, "shake_text", 300, 440, 300, 40},
    {4, "shake_progress", 300, 500, 300, 30}, {5, "shake_goal", 300, 100, 400, 60},    {6, "micro_item", 100, 300, 96, 128},
    {7, "micro_tone", 560, 250, 48, 208},     {8, "micro_progress_1", 660, 300, 48, 108},
    {9, "micro_progress_2", 730, 300, 48, 108}, {10, "micro_progress_3", 800, 300, 48, 108},
    {11, "drag_item", 100, 500, 48, 96},
};

/// A content home whose level "L" holds the games' entities and rows; "E" is empty.
void MakeContent(const std::string& home) {
    std::filesystem::create_directories(home + "/export/db");
    std::filesystem::create_directories(home + "/export_win32/system");
    sqlite3* db = nullptr;
    sqlite3_open((home + "/export/db/static.db4").c_str(), &db);
    // One category, Piece, maps to the _Instance_Piece table; the blueprint below maps the same
    // name to the Entity class.
    Exec(db, "CREATE TABLE _Categories (CategoryName TEXT, IsVirtualCategory INTEGER, IsSpecialCategory INTEGER,"
             " CategoryTemplateTable TEXT, CategoryInstanceTable TEXT);"
             "INSERT INTO _Categories VALUES ('Piece', 0, 0, '', '_Instance_Piece');");
    sqlite3_close(db);
    sqlite3_open((home + "/export/db/game.db4").c_str(), &db);
    // All of game.db4 is built as one SQL string and committed once.
    std::string sql =
        "BEGIN; CREATE TABLE _Instance_Levels (Id TEXT PRIMARY KEY, _Layers TEXT);"
        "INSERT INTO _Instance_Levels VALUES ('E', ''), ('L', '');"
        "CREATE TABLE _Instance_Piece (Guid BLOB PRIMARY KEY, _Level TEXT, Id TEXT, Name TEXT, Transform BLOB,"
        " Q2DVisible INTEGER, Q2DEnabled INTEGER, NormalSize BLOB, Q2DInputSize BLOB);"
        "CREATE TABLE _Instance_MiniGame (Guid BLOB PRIMARY KEY, Name TEXT, GameType TEXT, GameStatus TEXT,"
        " GameLevel TEXT, NormalName TEXT, Text TEXT, Items TEXT, ItemsState TEXT);";
    for (const Piece& p : kPieces) {
        // The transform carries the piece's x and y, then 10 and 1, in its last four values.
        // NormalSize and Q2DInputSize both hold width and height. Visible and enabled start at 1,
        // so the bare loops' visibility checks pass.
        sql += "INSERT INTO _Instance_Piece VALUES (" + Blob(Uuid(p.n)) + ", 'L', '" + p.name + "', '" + p.name + "', " +
               Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, p.x, p.y, 10, 1}) + ", 1, 1, " + Floats({p.w, p.h, 0, 0}) + ", " +
               Floats({p.w, p.h, 0, 0}) + ");";
    }
    // The Guid tail is eleven zeros plus n, so n must be a single digit for the tail to stay
    // twelve digits.
    auto game = [&](int n, const char* name, const std::string& items) {
        sql += "INSERT INTO _Instance_MiniGame VALUES (" + Blob("6a820000-0000-4000-8000-00000000000" + std::to_string(n)) +
               ", '" + name + "', 'default', 'notstarted', 'L', '', '', '" + items + "', '');";
    };
    game(1, "shake", Uuid(1) + ";" + Uuid(2) + ";" + Uuid(3));
    game(2, "micro", Uuid(6));
    game(3, "drag", Uuid(11));
    sql += "COMMIT;";
    Exec(db, sql);
    sqlite3_close(db);
    std::ofstream(home + "/export_win32/system/blueprints.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BluePrints>\n  <Entity type=\"Piece\" cppclass=\"Entity\"/>\n</BluePrints>\n";
}

/// The framework standing in "L" with the mini-games manager, its games started and the
/// mouse over Shake's target.
class GamesWorld {
public:
    // Builds fresh content and save folders in a temporary directory for each benchmark.
    GamesWorld() {
        folder_ = TestSupport::RunTempFolder().string();
        MakeContent(folder_ + "/home");
        setenv("VANTRIS_HOME", (folder_ + "/home").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder_ + "/data").c_str(), 1);
        console_ = IO::Console::Create();  // not opened: progress prints stay quiet
        ioServer_ = IO::IoServer::Create();
        UserProfile::SetAppIdentity("Tamblix", "QuarvelWorld");
        gameServer_ = Game::GameServer::Create();
        gameServer_->Open();
        unit_ = BaseGameFeatureUnit::Create();
        gameServer_->AttachFeatureUnit(unit_.Get());
        gamesUnit_ = FeatureUnit::Create();
        gameServer_->AttachFeatureUnit(gamesUnit_.Get());
        manager_ = MiniGamesManager::Create();
        gamesUnit_->AttachManager(manager_.Get());
        // The input server is opened before the new game and the game starts.
        inputServer_ = Input::InputServer::Create();
        inputServer_->Open();
        unit_->NewGame("L");
        // All three games are started, whichever one a benchmark measures.
        for (const char* name : {"shake", "micro", "drag"}) manager_->StartGame(name);
        // One mouse move to (400, 300) in one input frame. Shake's target covers x 300 to 600 and
        // y 200 to 420, so the mouse sits inside it. No further events follow, so it stays there.
        Input::InputEvent move(Input::InputEvent::MouseMove);
        move.SetAbsMousePos(float2(400, 300));
        move.SetFlag(true);
        inputServer_->BeginFrame();
        inputServer_->PutEvent(move);
        // One frame of game time, so the frame time reads 0.011.
        GameTimeSource::Instance()->UpdateTime(kFrameTime, 1);
    }
    // World cleanup runs while the server and input are still open; then both close, and
    // references are released before the folder is deleted.
    ~GamesWorld() {
        unit_->CleanupWorld();
        gameServer_->Close();
        inputServer_->Close();
        manager_ = nullptr;
        gamesUnit_ = nullptr;
        unit_ = nullptr;
        gameServer_ = nullptr;
        inputServer_ = nullptr;
        ioServer_ = nullptr;
        console_ = nullptr;
        std::filesystem::remove_all(folder_);
    }
    MiniGame* Game(const char* name) const { return manager_->FindGame(name).Get(); }
    // Finds the entity whose Name attribute equals name; each piece stores its name as Name.
    static RefPtr<Game::Entity> Named(const char* name) {
        return EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Name, name));
    }

private:
    std::string folder_;
    RefPtr<IO::Console> console_;
    RefPtr<IO::IoServer> ioServer_;
    RefPtr<Game::GameServer> gameServer_;
    RefPtr<BaseGameFeatureUnit> unit_;
    RefPtr<FeatureUnit> gamesUnit_;
    RefPtr<MiniGamesManager> manager_;
    RefPtr<Input::InputServer> inputServer_;
};

// Pixel position of the default mouse, which stays where GamesWorld put it.
float2 Mouse() { return Input::InputServer::Instance()->GetDefaultMouse()->GetPixelPosition(); }

/// The item to the mouse, as the games move it: the message to its dispatcher and the
/// attribute written.
void Follow(Game::Entity* item, const float2& mouse, float w) {
    // Copies the transform and replaces its position with the mouse x and y plus the given last
    // two values. It sends the result to the item's dispatcher, then writes it back to the
    // attribute, so both the message and the write are timed.
    matrix44 transform = item->GetMatrix44(Attr::Transform);
    transform.set_position(float4(mouse.x(), mouse.y(), 3000000.0f, w));
    RefPtr<BaseGameFeature::UpdateTransform> msg = BaseGameFeature::UpdateTransform::Create();
    msg->SetMatrix(transform);
    item->GetDispatcher()->HandleMessage(msg.Cast<Messaging::Message>());
    item->SetMatrix44(Attr::Transform, transform);
}

// Each timed iteration is one call to the game's own frame; no unit is set, so results read in
// nanoseconds per frame.
void BM_ShakeFrame(benchmark::State& state) {
    GamesWorld world;
    MiniGame* shake = world.Game("shake");
    for (auto _ : state) shake->OnFrame();
}

void BM_ShakeBareFrame(benchmark::State& state) {
    GamesWorld world;
    // The static cast needs the game found as shake to be a Shake. Its interface elements are
    // fetched once, before timing.
    Shake* shake = static_cast<Shake*>(world.Game("shake"));
    Game::Entity* item = GamesWorld::Named("shake_item").Get();
    Game::Entity* target = GamesWorld::Named("shake_target").Get();
    CoreUI::Element* elements[] = {shake->GetProgressFill().Get(), shake->GetProgressFrame().Get(), shake->GetGoalText().Get()};
    // Starts at the mouse position set in GamesWorld, so the first frame's move is zero.
    float2 last(400, 300);
    float distance = 0, timer = 0, progress = 0;
    for (auto _ : state) {
        // Every piece is stored visible, so this exit is not taken in this setup.
        if (!item->GetBool(Attr::Q2DVisible)) continue;
        for (CoreUI::Element* element : elements) element->SetVisible(true);
        const float2 mouse = Mouse();
        Follow(item, mouse, 1.0f);
        const float4 at = target->GetMatrix44(Attr::Transform).get_position();
        const float4 size = target->GetFloat4(Attr::NormalSize);
        // The rectangle test checks the previous mouse position against the target's position and
        // NormalSize: (400, 300) lies within 300..600 by 200..420.
        if (at.x() <= last.x() && last.x() <= at.x() + size.x() && at.y() <= last.y() && last.y() <= at.y() + size.y()) {
            // The mouse stands still, so each distance added here is 0.
            distance += std::sqrt((mouse.x() - last.x()) * (mouse.x() - last.x()) + (mouse.y() - last.y()) * (mouse.y() - last.y()));
        }
        // Adds 0.011 per frame. After 18 frames the timer is 0.198; the 19th brings it to 0.209,
        // which passes 0.2.
        timer += float(GameTimeSource::Instance()->GetFrameTime());
        if (timer > 0.2f) {
            timer = 0;
            const float old = progress;
            // Adds 4 if the mouse moved more than 80 pixels since the last tick, otherwise
            // subtracts 5, clamped to 0..100. From 0 with no movement this gives max(0, -5) = 0.
            progress = std::min(100.0f, std::max(0.0f, progress + (distance > 80.0f ? 4.0f : -5.0f)));
            distance = 0;
            // With the bar at 0, every tick ends here, so the animator and colour below are not
            // reached in this setup. This exit also skips recording the mouse, which is unchanged.
            if (progress == old) continue;
            const float2 p0 = elements[0]->GetPosition(), s0 = elements[0]->GetSize();
            // A 0.2 s animator from the fill's current position and size to the same values,
            // installed on the fill.
            RefPtr<CoreUI::UIAnimator> grow = CoreUI::UIAnimator::Create();
            grow->SetMove(p0.x(), p0.y(), p0.x(), p0.y(), 0.2f);
            grow->SetSize(s0.x(), s0.y(), s0.x(), s0.y(), 0.2f);
            elements[0]->animator = grow;
            // Half-transparent white, sent to the target's dispatcher.
            RefPtr<Q2DGraphicsFeature::SetColour> colour = Q2DGraphicsFeature::SetColour::Create();
            colour->colour = float4(1, 1, 1, 0.5f);
            target->GetDispatcher()->HandleMessage(colour.Cast<Messaging::Message>());
        }
        benchmark::DoNotOptimize(distance);
        last = mouse;
    }
}

void BM_MicroFrame(benchmark::State& state) {
    GamesWorld world;
    MiniGame* micro = world.Game("micro");
    for (auto _ : state) micro->OnFrame();
}

void BM_MicroBareFrame(benchmark::State& state) {
    GamesWorld world;
    // Micro's gauge and tone elements are gathered once, before timing; all of them are made
    // visible each frame.
    Micro* micro = static_cast<Micro*>(world.Game("micro"));
    Game::Entity* item = GamesWorld::Named("micro_item").Get();
    std::vector<CoreUI::Element*> elements;
    for (const RefPtr<CoreUI::EQuad>& fill : micro->GetGaugeFills()) elements.push_back(fill.Get());
    for (const RefPtr<CoreUI::EQuad>& frame : micro->GetGaugeFrames()) elements.push_back(frame.Get());
    elements.push_back(micro->GetToneFill().Get());
    elements.push_back(micro->GetToneFrame().Get());
    elements.push_back(micro->GetToneIndicator().Get());
    CoreUI::Element* tone = micro->GetToneFill().Get();
    // Index 2 needs at least three gauge fills.
    CoreUI::Element* lastGauge = micro->GetGaugeFills()[2].Get();
    for (auto _ : state) {
        if (!item->GetBool(Attr::Q2DVisible)) continue;
        for (CoreUI::Element* element : elements) element->SetVisible(true);
        // Only whether animators are present is read, and DoNotOptimize keeps that read from being
        // removed.
        benchmark::DoNotOptimize(tone->animator.IsValid());
        benchmark::DoNotOptimize(lastGauge->animator.IsValid());
    }
}

void BM_DragFrame(benchmark::State& state) {
    GamesWorld world;
    MiniGame* drag = world.Game("drag");
    for (auto _ : state) drag->OnFrame();
}

void BM_DragBareFrame(benchmark::State& state) {
    GamesWorld world;
    Game::Entity* item = GamesWorld::Named("drag_item").Get();
    for (auto _ : state) {
        if (!item->GetBool(Attr::Q2DVisible)) continue;
        // The same Follow as Shake's, with 3000000 as the fourth position value instead of 1.
        Follow(item, Mouse(), 3000000.0f);
    }
}

// No unit is set, so these report nanoseconds per frame.
BENCHMARK(BM_ShakeFrame);
BENCHMARK(BM_ShakeBareFrame);
BENCHMARK(BM_MicroFrame);
BENCHMARK(BM_MicroBareFrame);
BENCHMARK(BM_DragFrame);
BENCHMARK(BM_DragBareFrame);

}  // namespace
