// The pointer games on a real world, driven by the mini-games manager at fixed frame times:
// Shake (the shaking path per step, the bar, the win after the last fill animation),
// Micro (clicks scored by the tone's height, the gauges, the tone's timings), Script and
// Drag (skip, the level-load skip button, the item that follows the mouse), and what
// each keeps in its row, damaged rows included.

#include <cstring>

#include "coreui/canvas.h"
#include "game/messages/q2dgamefeature/setcursor.h"
#include "game/messages/q2dgamefeature/setskip.h"
#include "game/messages/q2dgamefeature/skipclicked.h"
#include "game/messages/q2dgamefeature/starteffect.h"
#include "game/messages/q2dgraphicsfeature/setcolour.h"
#include "minigames/drag.h"
#include "minigames/micro.h"
#include "minigames/minigamerandom.h"
#include "minigames/scriptminigame.h"
#include "minigames/shake.h"
#include "script/partners/textspartner.h"
#include "tests/minigames/minigamesworld.h"

namespace ShakeGamesTest {

using MiniGamesTest::PieceProperty;

/// A piece that also logs the colours it is given: "<Id>: colour <alpha>".
class ShakerProperty : public PieceProperty {
    VANTRIS_DECLARE_CLASS(ShakerProperty)
    void RegisterAcceptedMessages() override {
        RegisterMessage(Q2DGraphicsFeature::SetColour::Id);
        PieceProperty::RegisterAcceptedMessages();
    }
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        if (msg->CheckId(Q2DGraphicsFeature::SetColour::Id)) {
            char line[64];
            std::snprintf(line, sizeof(line), ": colour %g",
                          double(static_cast<Q2DGraphicsFeature::SetColour*>(msg.Get())->colour.w()));
            MiniGamesTest::Log().push_back(std::string(GetEntity()->GetString(Attr::Id).AsCharPtr()) + line);
            return;
        }
        PieceProperty::HandleMessage(msg);
    }
};

}  // namespace ShakeGamesTest

VANTRIS_IMPLEMENT_CLASS(ShakeGamesTest::ShakerProperty, "TSHP", MiniGamesTest::PieceProperty)

namespace ShakeGamesTest {
namespace {

using MiniGamesTest::E;
using MiniGamesTest::G;
using MiniGamesTest::Log;
using MiniGamesTest::Quote;
using ScriptTest::Blob;

const bool kRegistered = ShakerProperty::RegisterClass();

std::string FloatsBlob(std::initializer_list<float> values) {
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

/// A scene entity of the games: E(n), its name (also its Id), top-left corner and depth,
/// a size (as NormalSize and Q2DInputSize), shown or not, and its colour text.
struct Shaker {
    int n;
    std::string name;
    float x, y, z, w, h;
    bool visible = true;
    std::string colour = "";
};

std::string ShakerSql(const Shaker& s) {
    return "INSERT INTO _Instance_Shaker VALUES (" + Blob(E(s.n)) + ", 'A', " + Quote(s.name) + ", " + Quote(s.name) + ", " +
           FloatsBlob({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, s.x, s.y, s.z, 1}) + ", " + (s.visible ? "1" : "0") + ", 1, " +
           FloatsBlob({s.w, s.h, 0, 0}) + ", " + FloatsBlob({s.w, s.h, 0, 0}) + ", " +
           (s.colour.empty() ? std::string("NULL") : Quote(s.colour)) + ");\n";
}

std::vector<Shaker> DefaultShakers() {
    return {
        {31, "shake_item", 0, 0, 5, 50, 50},
        {32, "shake_target", 100, 100, 5, 200, 200},
        {33, "shake_text", 100, 320, 5, 200, 40, false},
        {34, "shake_progress", 600, 50, 5, 300, 40, true, "255.0.0.255"},
        {35, "shake_goal", 100, 400, 5, 300, 60},
        {41, "micro_item", 400, 400, 5, 50, 50},
        {42, "micro_tone", 700, 100, 50, 40, 208, true, "0.255.0.255"},
        {43, "micro_progress_1", 800, 100, 60, 40, 100},
        {44, "micro_progress_2", 850, 100, 60, 40, 100},
        {45, "micro_progress_3", 900, 100, 60, 40, 100},
        {46, "micro_other", 400, 500, 5, 50, 50},
        {51, "drag_item", 10, 10, 5, 40, 40, false},
    };
}

struct Row {
    int guid;
    std::string name;
    std::string type;
    std::string status;
    std::string items;
    std::string normalName;
};

std::string RowSql(const Row& r) {
    return "INSERT INTO _Instance_MiniGame VALUES (" + Blob(G(r.guid)) + ", " + Quote(r.name) + ", " + Quote(r.type) + ", " +
           Quote(r.status) + ", 'A', " + Quote(r.normalName) + ", '', " + Quote(r.items) + ", '');\n";
}

std::vector<Row> DefaultRows() {
    return {
        {101, "shake", "default", "notstarted", E(31) + ";" + E(32) + ";" + E(33), G(900)},
        {102, "micro", "default", "notstarted", E(46) + ";" + E(41), ""},
        {103, "drag", "default", "notstarted", E(51), ""},
        {104, "script", "default", "notstarted", "", ""},
        {105, "Micro", "default", "notstarted", E(41) + ";" + E(46), ""},
        {106, "story", "script", "notstarted", "", ""},
        {107, "Drag", "default", "notstarted", E(99), ""},
        {108, "Shake", "default", "notstarted", E(31), ""},
    };
}

/// The tone stands still at the height.
void Tone(Micro* micro, float height) {
    micro->GetToneFill()->animator = nullptr;
    micro->GetToneFill()->SetSize(float2(micro->GetFillFullSize().x(), height));
}

class ShakeGames : public MiniGamesTest::MiniGamesWorld {
protected:
    void BeginShakes(const std::vector<Row>& rows = DefaultRows(), const std::vector<Shaker>& shakers = DefaultShakers()) {
        std::string sql =
            "CREATE TABLE _Instance_Shaker (Guid BLOB PRIMARY KEY, _Level TEXT, Id TEXT, Name TEXT, Transform BLOB,"
            " Q2DVisible INTEGER, Q2DEnabled INTEGER, NormalSize BLOB, Q2DInputSize BLOB, Colour TEXT);\n"
            "CREATE TABLE _Instance_MiniGame (Guid BLOB PRIMARY KEY, Name TEXT, GameType TEXT, GameStatus TEXT,"
            " GameLevel TEXT, NormalName TEXT, Text TEXT, Items TEXT, ItemsState TEXT);\n";
        for (const Shaker& s : shakers) sql += ShakerSql(s);
        for (const Row& r : rows) sql += RowSql(r);
        extraBlueprints = "  <Entity type=\"Shaker\" cppclass=\"Entity\"><Property type=\"ShakeGamesTest::ShakerProperty\"/></Entity>\n";
        std::filesystem::create_directories(home_ + "/export/db");
        std::filesystem::remove(home_ + "/export/db/static.db4");
        std::filesystem::remove(home_ + "/export/db/game.db4");
        ASSERT_EQ(DbTest::Sqlite(home_ + "/export/db/static.db4",
                                 ScriptTest::StaticSql() + "INSERT INTO _Categories VALUES ('Shaker', 0, 0, '', '_Instance_Shaker');\n"),
                  "");
        ASSERT_EQ(DbTest::Sqlite(home_ + "/export/db/game.db4", ScriptTest::GameSql() + sql), "");
        TestSupport::WriteBytes(home_ + "/export_win32/system/blueprints.xml", ScriptTest::Blueprints(extraBlueprints));
        Launch();
        AttachShakeManagers();
        ASSERT_TRUE(baseUnit_->NewGame("A"));
        Log().clear();
        ScriptTest::Received().clear();
    }
    void AttachShakeManagers() {
        AttachManagers();
        input = Q2DInputManager::Create();
        partnerUnit_->AttachManager(input.Get());
        texts = ScriptTest::FakeTexts::Create();
        partnerUnit_->AttachManager(texts.Get());
        cursor = ScriptTest::RecordingManager::Create();
        cursor->label = "cursor";
        Script::Partners::RegisterService("CursorManager", cursor.Get());
        inputServer = Input::InputServer::Create();
        inputServer->Open();
        window = CoreUI::Window::Create();
        RefPtr<CoreUI::Canvas> canvas = CoreUI::Canvas::Create();
        canvas->SetWindow(window);
        window->SetCanvas(canvas);
        canvas->Register();
        window->SetAttached(true);
    }
    void TearDown() override {
        MiniGamesWorld::TearDown();
        window = nullptr;
    }

    template <class T>
    T* GameAs(const char* name) const {
        RefPtr<MiniGame> game = manager->FindGame(name);
        return game.IsValid() && game->IsA(T::RTTI) ? static_cast<T*>(game.Get()) : nullptr;
    }
    /// Starts the game as a script does, its elements on the test's window.
    template <class T>
    T* StartGame(const char* name) {
        T* game = GameAs<T>(name);
        if (game == nullptr) return nullptr;
        if constexpr (requires { game->SetWindow(window); }) game->SetWindow(window);
        manager->StartGame(name);
        return game;
    }
    /// One frame of `seconds` with the mouse at (x, y): the games' frame, then the window's
    /// animations.
    void Tick(double seconds, float x, float y) {
        GameTimeSource::Instance()->UpdateTime(seconds, ++frameId_);
        inputServer->BeginFrame();
        Input::InputEvent move(Input::InputEvent::MouseMove);
        move.SetAbsMousePos(float2(x, y));
        move.SetFlag(true);
        inputServer->PutEvent(move);
        manager->OnFrame();
        window->Update();
    }
    void Skip() { Send(RefPtr<Messaging::Message>(Q2DGameFeature::SkipClicked::Create())); }
    void ClickOn(int n) {
        RefPtr<Q2DInputFeature::Clicked> click = Q2DInputFeature::Clicked::Create();
        click->guid = Guid::FromString(E(n).c_str());
        Send(click.Cast<Messaging::Message>());
    }
    void SetShown(int n, bool visible) {
        RefPtr<Game::Entity> entity = Entity(n);
        RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> msg = Q2DGraphicsFeature::SetVisibilityMsg::Create();
        msg->visible = visible;
        entity->GetDispatcher()->HandleMessage(msg.Cast<Messaging::Message>());
    }
    float4 At(int n) const { return Entity(n)->GetMatrix44(Attr::Transform).get_position(); }
    /// The messages of the class that reached the stand-ins, in order.
    template <class T>
    std::vector<T*> Sent() const {
        std::vector<T*> found;
        for (const RefPtr<Messaging::Message>& msg : ScriptTest::Received()) {
            if (msg->IsA(T::RTTI)) found.push_back(static_cast<T*>(msg.Get()));
        }
        return found;
    }
    std::string LastEffect() const {
        const std::vector<Q2DGameFeature::StartEffect*> effects = Sent<Q2DGameFeature::StartEffect>();
        return effects.empty() ? "" : effects.back()->name.AsCharPtr();
    }

    RefPtr<ScriptTest::FakeTexts> texts;
    RefPtr<ScriptTest::RecordingManager> cursor;
    RefPtr<CoreUI::Window> window;
};

// --- Shake ---------------------------------------------------------------------------------

class ShakeTest : public ShakeGames {
protected:
    /// Started, with the first frame's mouse inside the target.
    Shake* Begin() {
        BeginShakes();
        Shake* shake = StartGame<Shake>("shake");
        Tick(0.0, 150, 150);
        mouseX = 150;
        return shake;
    }
    /// One step: a frame long enough for a progress step, the mouse moving 100 across the
    /// target ('g') or standing still ('p').
    void Steps(Shake* shake, const std::string& pattern) {
        for (char c : pattern) {
            if (c == 'g') mouseX = mouseX == 150 ? 250 : 150;
            Tick(0.25, mouseX, 150);
            (void)shake;
        }
    }
    float mouseX = 150;
};

TEST_F(ShakeTest, StartShowsTheSceneHidesTheCursorAndBuildsTheBarFromItsEntities) {
    Shake* shake = Begin();
    ASSERT_NE(shake, nullptr);
    EXPECT_EQ(shake->GetState(), MiniGame::Running);
    EXPECT_TRUE(Entity(33)->GetBool(Attr::Q2DVisible));  // the text is shown, transparent
    const std::vector<std::string> colours = ScriptTest::ScriptWorldTest::LogOf("shake_");
    EXPECT_NE(std::find(colours.begin(), colours.end(), "shake_target: colour 0"), colours.end());
    EXPECT_NE(std::find(colours.begin(), colours.end(), "shake_text: colour 0"), colours.end());
    EXPECT_TRUE(input->excludedEntities.FindIndex(Entity(31)) != -1);
    const std::vector<Q2DGameFeature::SetCursor*> cursors = Sent<Q2DGameFeature::SetCursor>();
    ASSERT_FALSE(cursors.empty());
    EXPECT_FALSE(cursors.back()->visible);
    // The bar: frame over the entity's rectangle in its colour, the fill starting 4 inside
    // its left edge, the caption over the goal entity.
    EXPECT_EQ(shake->GetProgressFrame()->GetPosition(), float2(750, 70));
    EXPECT_NEAR(shake->GetProgressFrame()->GetSize().y(), 40, 0.001);
    EXPECT_EQ(shake->GetProgressFrame()->GetColor(), float4(1, 0, 0, 0.5f));
    EXPECT_EQ(shake->GetProgressFill()->GetPosition(), float2(604, 70));
    EXPECT_EQ(shake->GetProgressFill()->GetColor(), float4(1, 0, 0, 1));
    EXPECT_EQ(shake->GetGoalText()->GetPosition(), float2(250, 430));
    EXPECT_TRUE(shake->GetProgressFill()->IsAttached());
    // The item follows the mouse in front of everything.
    EXPECT_EQ(At(31), float4(150, 150, 3000000.0f, 1));
}

TEST_F(ShakeTest, EachStepCountsTheMousePathGatheredOverTheTarget) {
    // Three good steps (12, the mouse at x 250), a step that moves the mouse to `from`
    // (poor when it stays: 7; good when it leaves for outside: 16), then the step measured.
    struct Case {
        const char* what;
        float from, to;  // along y = 150; the target spans 100 to 300
        float expected;
    };
    for (const Case& c : {Case{"exactly 80 is poor", 250, 170, 2}, Case{"80.5 is good", 250, 169.5f, 11},
                          Case{"a path that starts outside the target is not counted", 50, 250, 11},
                          Case{"a path that leaves the target counts", 250, 400, 11}}) {
        SCOPED_TRACE(c.what);
        Shake* shake = Begin();
        Steps(shake, "ggg");
        ASSERT_EQ(shake->GetProgress(), 12);
        Tick(0.25, c.from, 150);
        Tick(0.25, c.to, 150);
        EXPECT_EQ(shake->GetProgress(), c.expected);
        Stop();
    }
}

TEST_F(ShakeTest, AStepComesOnlyAfterMoreThanItsPeriodAndTheExcessIsDropped) {
    Shake* shake = Begin();
    Tick(0.1, 250, 150);
    Tick(0.1, 150, 150);  // 0.2 exactly: no step yet
    EXPECT_EQ(shake->GetProgress(), 0);
    Tick(0.01, 250, 150);
    EXPECT_EQ(shake->GetProgress(), 4);
    Tick(0.15, 150, 150);  // the excess was dropped: 0.15 is no step
    EXPECT_EQ(shake->GetProgress(), 4);
    Tick(0.1, 150, 150);
    EXPECT_EQ(shake->GetProgress(), 8);
    // Frames without game time (a paused clock) take no step but still gather the path.
    Tick(0.0, 250, 150);
    Tick(0.0, 150, 150);
    EXPECT_EQ(shake->GetProgress(), 8);
    Tick(0.25, 150, 150);
    EXPECT_EQ(shake->GetProgress(), 12);
}

TEST_F(ShakeTest, ProgressIsClampedAndTheTargetFadesInWithIt) {
    Shake* shake = Begin();
    Steps(shake, "ggp");
    EXPECT_EQ(shake->GetProgress(), 3);
    Steps(shake, "p");
    EXPECT_EQ(shake->GetProgress(), 0);
    Steps(shake, "p");  // no change: no animation, no colour
    Log().clear();
    Steps(shake, std::string(24, 'g') + "pp" + "ggg");
    EXPECT_EQ(shake->GetProgress(), 98);
    EXPECT_EQ(ScriptTest::ScriptWorldTest::LogOf("shake_target").back(), "shake_target: colour 0.98");
    EXPECT_EQ(shake->GetState(), MiniGame::Running);
    Steps(shake, "g");
    EXPECT_EQ(shake->GetProgress(), 100);
}

TEST_F(ShakeTest, AFullBarWinsOnlyAfterItsFillAnimationAndAPoorStepFirstKeepsTheGameGoing) {
    Shake* shake = Begin();
    Steps(shake, std::string(24, 'g'));
    ASSERT_EQ(shake->GetProgress(), 96);
    // Frames of 0.15 s: the step to 100 starts a 0.2 s animation that is still running on
    // the next frame.
    Tick(0.15, 250, 150);
    Tick(0.15, 150, 150);
    ASSERT_EQ(shake->GetProgress(), 100);
    ASSERT_TRUE(shake->GetProgressFill()->animator.IsValid());
    Tick(0.15, 150, 150);
    EXPECT_EQ(shake->GetState(), MiniGame::Running);
    // The animation has ended; the next frame's step is poor: 95, no win.
    Tick(0.15, 150, 150);
    EXPECT_EQ(shake->GetProgress(), 95);
    EXPECT_EQ(shake->GetState(), MiniGame::Running);
    Steps(shake, "gg");
    ASSERT_EQ(shake->GetProgress(), 100);
    Tick(0.1, mouseX, 150);  // the animation is over after this frame's update
    EXPECT_EQ(shake->GetState(), MiniGame::Running);
    Tick(0.1, mouseX, 150);
    EXPECT_EQ(shake->GetState(), MiniGame::Completed);
    // Won: the target opaque, the item hidden, the bar off the window, the cursor back.
    EXPECT_EQ(ScriptTest::ScriptWorldTest::LogOf("shake_item").back(), "shake_item: visibility hide");
    EXPECT_FALSE(Entity(31)->GetBool(Attr::Q2DVisible));
    EXPECT_TRUE(window->GetCanvas()->GetChildren().IsEmpty());
    EXPECT_TRUE(Sent<Q2DGameFeature::SetCursor>().back()->visible);
    EXPECT_EQ(MiniGamesTest::StoredRow(101), "shake|notstarted|");  // saved with the world, not at once
    manager->OnSave();
    EXPECT_EQ(MiniGamesTest::StoredRow(101), "shake|completed|");
}

TEST_F(ShakeTest, AHiddenItemFreezesTheGameAndASaveLetsTheItemGoUntilTheNextLevelLoad) {
    Shake* shake = Begin();
    Steps(shake, "g");
    SetShown(31, false);
    Tick(0.25, 250, 150);
    Tick(0.25, 150, 150);
    EXPECT_EQ(shake->GetProgress(), 4);
    EXPECT_FALSE(shake->GetProgressFill()->GetVisibleFlag());
    EXPECT_FALSE(shake->GetGoalText()->GetVisibleFlag());
    SetShown(31, true);
    // The last position (250) was not updated while hidden: the way from it counts.
    Tick(0.25, 150, 150);
    EXPECT_EQ(shake->GetProgress(), 8);
    EXPECT_TRUE(shake->GetProgressFill()->GetVisibleFlag());

    manager->OnSave();
    EXPECT_FALSE(shake->GetItemEntity().IsValid());
    // A save (a level switch makes one) takes the bar off the screen and gives the cursor back.
    EXPECT_FALSE(shake->GetProgressFill()->GetVisibleFlag());
    EXPECT_TRUE(Sent<Q2DGameFeature::SetCursor>().back()->visible);
    EXPECT_EQ(ScriptTest::ScriptWorldTest::LogOf("shake_text").back(), "shake_text: visibility hide");
    Tick(0.25, 150, 150);
    EXPECT_FALSE(shake->GetProgressFill()->GetVisibleFlag());
    EXPECT_EQ(shake->GetProgress(), 8);
    ScriptTest::Received().clear();
    shake->OnLevelLoaded();
    ASSERT_TRUE(shake->GetItemEntity().IsValid());
    const std::vector<Q2DGameFeature::SetSkip*> skips = Sent<Q2DGameFeature::SetSkip>();
    ASSERT_EQ(skips.size(), 1u);
    EXPECT_TRUE(skips[0]->visible);
    EXPECT_TRUE(skips[0]->enabled);
    EXPECT_FALSE(skips[0]->skipPending);
}

TEST_F(ShakeTest, AShakeWithoutItsTargetWarnsOnceAndCountsNoShaking) {
    BeginShakes();
    Shake* shake = StartGame<Shake>("Shake");
    ASSERT_NE(shake, nullptr);
    testing::internal::CaptureStderr();
    Tick(0.0, 150, 150);
    for (int i = 0; i < 4; i++) Tick(0.25, i % 2 ? 150.0f : 250.0f, 150);
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shake->GetProgress(), 0);
    EXPECT_EQ(At(31), float4(150, 150, 3000000.0f, 1));
    const size_t first = warnings.find("Shake 'Shake': no entity \"shake_target\"");
    EXPECT_NE(first, std::string::npos) << warnings;
    EXPECT_EQ(warnings.find("shake_target", first + 40), std::string::npos) << warnings;
}

TEST_F(ShakeTest, ASkipFinishesAtAnyProgressAndAStartAgainRebuildsTheBar) {
    Shake* shake = Begin();
    Steps(shake, "gg");
    Skip();
    EXPECT_EQ(shake->GetState(), MiniGame::Completed);
    EXPECT_EQ(ScriptTest::ScriptWorldTest::LogOf("shake_target").back(), "shake_target: colour 1");
    EXPECT_FALSE(Entity(31)->GetBool(Attr::Q2DVisible));
    manager->StartGame("shake");
    EXPECT_EQ(shake->GetProgress(), 0);
    EXPECT_EQ(window->GetCanvas()->GetChildren().Size(), 3);
    EXPECT_EQ(shake->GetProgressFrame()->GetPosition(), float2(750, 70));
    shake->Reset();
    EXPECT_TRUE(window->GetCanvas()->GetChildren().IsEmpty());
}

// --- Micro ---------------------------------------------------------------------------------

class MicroTest : public ShakeGames {
protected:
    Micro* Begin(const char* name = "micro") {
        BeginShakes();
        return StartGame<Micro>(name);
    }
    /// Lets the gauges' animations end (the tone stays where it was put).
    void Settle() {
        GameTimeSource::Instance()->UpdateTime(0.25, ++frameId_);
        window->Update();
    }
    static std::string Gauges(Micro* micro) {
        std::string text;
        for (const RefPtr<CoreUI::EQuad>& fill : micro->GetGaugeFills()) {
            text += (text.empty() ? "" : " ") + std::to_string(int(fill->GetSize().y() + 0.5f));
        }
        return text;
    }
};

TEST_F(MicroTest, ClicksAreScoredByTheTonesHeightAndShownOnTheGauges) {
    Micro* micro = Begin();
    ASSERT_NE(micro, nullptr);
    EXPECT_EQ(micro->GetFillFullSize(), float2(32, 200));
    EXPECT_EQ(micro->GetGaugeFills().Size(), 3);
    EXPECT_EQ(micro->GetGaugeFills()[0]->drawOrder, 70);
    EXPECT_EQ(micro->GetToneFill()->drawOrder, 50);
    EXPECT_EQ(micro->GetToneFill()->GetColor(), float4(0, 1, 0, 1));
    struct Click {
        float tone;
        float progress;
        const char* sound;
        const char* gauges;  // fill heights after the animations (gauges 100 high)
    };
    const Click clicks[] = {
        {0, 0, "all_s31", "0 0 0"},        // a poor click at 0 stays 0 and empties gauge 1
        {140, 34, "all_s30", "34 0 0"},    // exactly 0.7 of the full height is good
        {200, 68, "all_s30", "34 68 0"},
        {150, 100, "all_s30", "34 68 100"},  // 102 clamped
        {200, 100, "all_s31", "34 68 0"},  // good at 100 is no rise: gauge 3 emptied
        {139.9f, 66, "all_s31", "34 0 0"},  // poor at 100 empties gauge 2, not 3
        {200, 100, "all_s30", "34 0 100"},  // gauge 3 again; gauge 2 stays empty
        {0, 66, "all_s31", "34 0 100"},
        {0, 32, "all_s31", "0 0 100"},
        {200, 66, "all_s30", "66 0 100"},  // good at 32 fills gauge 1 to 66 %
    };
    int row = 0;
    for (const Click& c : clicks) {
        SCOPED_TRACE(row++);
        Tone(micro, c.tone);
        ClickOn(41);
        Settle();
        EXPECT_EQ(micro->GetProgress(), c.progress);
        EXPECT_EQ(LastEffect(), c.sound);
        EXPECT_EQ(Gauges(micro), c.gauges);
    }
}

TEST_F(MicroTest, OnlyClicksOnTheLastItemEntryCount) {
    Micro* micro = Begin("Micro");  // items: micro_item, then micro_other
    ASSERT_NE(micro, nullptr);
    EXPECT_EQ(micro->GetClickGuid(), Guid::FromString(E(46).c_str()));
    Tone(micro, 200);
    ClickOn(41);
    EXPECT_EQ(micro->GetProgress(), 0);
    ClickOn(46);
    EXPECT_EQ(micro->GetProgress(), 34);
    // The scene hands a click to the clicked entity only: the game hears it there, and the
    // same click passed on through the manager counts once.
    RefPtr<Q2DInputFeature::Clicked> click = Q2DInputFeature::Clicked::Create();
    click->guid = Guid::FromString(E(46).c_str());
    Entity(46)->GetDispatcher()->HandleMessage(click.Cast<Messaging::Message>());
    EXPECT_EQ(micro->GetProgress(), 68);
    Send(click.Cast<Messaging::Message>());
    EXPECT_EQ(micro->GetProgress(), 68);
    // Finished, the game stops listening.
    Skip();
    RefPtr<Q2DInputFeature::Clicked> late = Q2DInputFeature::Clicked::Create();
    late->guid = click->guid;
    Entity(46)->GetDispatcher()->HandleMessage(late.Cast<Messaging::Message>());
    EXPECT_EQ(micro->GetProgress(), 68);
}

TEST_F(MicroTest, TheWinWaitsForTheThirdGaugeAndASkipFinishesAtOnce) {
    Micro* micro = Begin();
    for (int i = 0; i < 3; i++) {
        Tone(micro, 200);
        ClickOn(41);
    }
    ASSERT_EQ(micro->GetProgress(), 100);
    // 0.2 s to fill the third gauge; its animator goes at the update after that.
    Tick(0.1, 0, 0);
    Tick(0.1, 0, 0);
    Tick(0.1, 0, 0);
    EXPECT_EQ(micro->GetState(), MiniGame::Running);
    Tick(0.1, 0, 0);
    EXPECT_EQ(micro->GetState(), MiniGame::Completed);
    EXPECT_FALSE(Entity(41)->GetBool(Attr::Q2DVisible));
    EXPECT_TRUE(window->GetCanvas()->GetChildren().IsEmpty());

    Stop();
    micro = Begin();
    Skip();
    EXPECT_EQ(micro->GetState(), MiniGame::Completed);
    EXPECT_TRUE(micro->GetGaugeFills().IsEmpty());
    // Started again, the game builds its gauges and tone anew on the window.
    manager->StartGame("micro");
    EXPECT_EQ(micro->GetGaugeFills().Size(), 3);
    EXPECT_TRUE(micro->GetToneFill()->IsAttached());
}

TEST_F(MicroTest, TheToneRisesAndFallsAtRandomSpeedsAndStandsWhileTheItemIsHidden) {
    MiniGameRandom::Seed(1);
    Micro* micro = Begin();
    // Movement times at progress 0: rises 0.7 to 1.2 s, falls 0.5 to 1.0 s.
    std::vector<double> changes;
    RefPtr<CoreUI::UIAnimator> last;  // held, so a new animator never reuses its address
    double time = 0;
    for (int i = 0; i < 300; i++) {
        Tick(0.01, 0, 0);
        time += 0.01;
        if (micro->GetToneFill()->animator.IsValid() && micro->GetToneFill()->animator != last) {
            last = micro->GetToneFill()->animator;
            changes.push_back(time);
        }
    }
    ASSERT_GE(changes.size(), 3u);
    EXPECT_GE(changes[1] - changes[0], 0.7);
    EXPECT_LE(changes[1] - changes[0], 1.2 + 0.03);
    EXPECT_GE(changes[2] - changes[1], 0.5);
    EXPECT_LE(changes[2] - changes[1], 1.0 + 0.03);

    SetShown(41, false);
    Tick(0.01, 0, 0);
    EXPECT_FALSE(micro->GetGaugeFills()[0]->GetVisibleFlag());
    EXPECT_FALSE(micro->GetToneFill()->GetVisibleFlag());
    const CoreUI::UIAnimator* frozen = micro->GetToneFill()->animator.Get();
    for (int i = 0; i < 200; i++) Tick(0.01, 0, 0);
    EXPECT_EQ(micro->GetToneFill()->animator.Get(), frozen);
    // Shown again; a save (a level switch makes one) hides the gauges until the next frame.
    SetShown(41, true);
    Tick(0.01, 0, 0);
    EXPECT_TRUE(micro->GetGaugeFills()[2]->GetVisibleFlag());
    manager->OnSave();
    EXPECT_FALSE(micro->GetGaugeFills()[2]->GetVisibleFlag());
    EXPECT_FALSE(micro->GetToneFill()->GetVisibleFlag());
}

// --- Script and Drag -----------------------------------------------------------------------

using ScriptDragTest = ShakeGames;

TEST_F(ScriptDragTest, ScriptGamesAreMadeByNameOrTypeEndOnASkipAndAskForTheSkipButtonAtALevelLoad) {
    BeginShakes();
    ASSERT_NE(GameAs<ScriptMiniGame>("script"), nullptr);
    ScriptMiniGame* story = GameAs<ScriptMiniGame>("story");
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->GetTypeRecord()->GetName(), "Script");
    manager->StartGame("story");
    ScriptTest::Received().clear();
    story->OnLevelLoaded();
    std::vector<Q2DGameFeature::SetSkip*> skips = Sent<Q2DGameFeature::SetSkip>();
    ASSERT_EQ(skips.size(), 1u);
    EXPECT_TRUE(skips[0]->visible);
    EXPECT_FALSE(skips[0]->enabled);
    EXPECT_FALSE(skips[0]->skipPending);  // cleared by the start
    Tick(0.1, 0, 0);
    ClickOn(41);
    EXPECT_EQ(story->GetState(), MiniGame::Running);
    Skip();
    EXPECT_EQ(story->GetState(), MiniGame::Completed);
    manager->OnSave();
    EXPECT_EQ(MiniGamesTest::StoredRow(106), "story|completed|");
}

TEST_F(ScriptDragTest, TheDragItemFollowsTheMouseOnlyWhileItIsShown) {
    BeginShakes();
    Drag* drag = StartGame<Drag>("drag");
    ASSERT_NE(drag, nullptr);
    EXPECT_TRUE(Entity(51)->GetBool(Attr::Q2DVisible));
    EXPECT_TRUE(input->excludedEntities.FindIndex(Entity(51)) != -1);
    Tick(0.1, 300, 200);
    EXPECT_EQ(At(51), float4(300, 200, 3000000.0f, 3000000.0f));
    SetShown(51, false);
    Tick(0.1, 500, 600);
    EXPECT_EQ(At(51), float4(300, 200, 3000000.0f, 3000000.0f));
    SetShown(51, true);
    Tick(0.1, 500, 600);
    EXPECT_EQ(At(51), float4(500, 600, 3000000.0f, 3000000.0f));
    drag->Reset();
    EXPECT_FALSE(drag->GetItemEntity().IsValid());
    Tick(0.1, 10, 10);
    EXPECT_EQ(At(51), float4(500, 600, 3000000.0f, 3000000.0f));
    drag->OnLevelLoaded();
    EXPECT_TRUE(drag->GetItemEntity().IsValid());
    Skip();
    EXPECT_EQ(drag->GetState(), MiniGame::Completed);
    EXPECT_FALSE(Entity(51)->GetBool(Attr::Q2DVisible));
}

TEST_F(ScriptDragTest, ADragWithoutItsItemDoesNothingPerFrameAndFinishesNormally) {
    BeginShakes();
    Drag* drag = StartGame<Drag>("Drag");
    ASSERT_NE(drag, nullptr);
    Tick(0.1, 300, 200);
    EXPECT_EQ(At(51), float4(10, 10, 5, 1));
    manager->FinishGame("Drag");
    EXPECT_EQ(drag->GetState(), MiniGame::Completed);
    EXPECT_EQ(MiniGamesTest::StoredRow(107), "Drag|notstarted|");  // written by the next save
    ASSERT_TRUE(baseUnit_->SaveGame());
    EXPECT_EQ(MiniGamesTest::StoredRow(107), "Drag|completed|");
}

// --- rows ----------------------------------------------------------------------------------

TEST_F(ScriptDragTest, DamagedRowsGiveGamesThatStartFromTheBeginningWithoutTheBadEntries) {
    testing::internal::CaptureStderr();
    BeginShakes({{101, "shake", "default", "Running", "not-a-guid;" + E(31) + ";" + E(32) + ";" + E(33), ""},
                 {102, "micro", "default", "completed;1", "", ""},
                 {103, "drag", "default", "", ";;" + E(51) + ";zz", ""},
                 {104, "script", "default", "42", "", ""}});
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find("Shake 'shake': an entry of its Items is not a GUID"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("Drag 'drag': an entry of its Items is not a GUID"), std::string::npos) << warnings;
    for (const char* name : {"shake", "micro", "drag", "script"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(manager->FindGame(name).IsValid());
        EXPECT_EQ(manager->FindGame(name)->GetState(), MiniGame::NotStarted);
    }
    EXPECT_EQ(GameAs<Shake>("shake")->GetItemGuids().Size(), 3);
    EXPECT_EQ(GameAs<Drag>("drag")->GetItemGuids().Size(), 1);
    // A Micro whose level lacks its gauges and tone plays on default places, with a warning.
    testing::internal::CaptureStderr();
    Micro* micro = StartGame<Micro>("micro");
    const std::string missing = testing::internal::GetCapturedStderr();
    EXPECT_EQ(micro->GetGaugeFills().Size(), 3);
    EXPECT_EQ(missing.find("micro_tone"), std::string::npos) << "the level has its tone";
}

TEST_F(ScriptDragTest, AMicroWithoutItsGaugeEntitiesWarnsAndUsesTheDefaults) {
    std::vector<Shaker> shakers;
    for (const Shaker& s : DefaultShakers()) {
        if (s.name.rfind("micro_progress", 0) != 0 && s.name != "micro_tone") shakers.push_back(s);
    }
    BeginShakes(DefaultRows(), shakers);
    testing::internal::CaptureStderr();
    Micro* micro = StartGame<Micro>("micro");
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find("Micro 'micro': no entity \"micro_tone\""), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("\"micro_progress_3\""), std::string::npos) << warnings;
    EXPECT_EQ(micro->GetFillFullSize(), float2(292, 22));
    Tone(micro, 22);
    ClickOn(41);
    EXPECT_EQ(micro->GetProgress(), 34);
}

}  // namespace
}  // namespace ShakeGamesTest
