// Tests of the levels manager in the script tests' world (real game server, world saves,
// triggers and level switches; stand-ins for the interface, message windows and widget
// manager): the announcements of a level's start and their order, visits counted after the
// loading screen and saved in the world, the level texture list, the activity flags, the
// punishment of rapid missed clicks and the queries passed on to the level's spots.
// The real managers' headers come first: their classes take the names "ConfigManager",
// "LevelsManager" and "TextsManager" before the stand-ins would register under them.
#include "managers/configmanager.h"
#include "managers/levelsmanager.h"
#include "managers/textsmanager.h"

#include <algorithm>

#include "coreui/render/messages/loaduitexture.h"
#include "coreui/render/messages/unloaduitexture.h"
#include "coreui/render/uirenderer.h"
#include "game/messages/q2dgamefeature/finditemshotspot.h"
#include "game/messages/q2dgamefeature/findzoomcontainer.h"
#include "game/messages/q2dgamefeature/highlight.h"
#include "game/messages/q2dgamefeature/highlightminigameswitchspots.h"
#include "game/messages/q2dgamefeature/levelstarted.h"
#include "game/messages/q2dgamefeature/levelstartedatonce.h"
#include "game/messages/q2dgamefeature/setpunish.h"
#include "script/partners/cursorpartner.h"
#include "tests/script/scriptworld.h"

namespace LevelsTest {

using namespace ScriptTest;

/// Writes the announcements and the spot queries that reach it into the log.
class Listener : public Messaging::Port {
    VANTRIS_DECLARE_CLASS(Listener)
    void RegisterAcceptedMessages() override {
        if (spots) {
            RegisterMessage(Q2DGameFeature::HighLight::Id);
            RegisterMessage(Q2DGameFeature::FindItemsHotspot::Id);
            RegisterMessage(Q2DGameFeature::FindZoomContainer::Id);
        } else {
            RegisterMessage(Q2DGameFeature::LevelStarted::Id);
            RegisterMessage(Q2DGameFeature::LevelStartedAtOnce::Id);
        }
        Messaging::Port::RegisterAcceptedMessages();
    }
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        std::string detail;
        if (msg->CheckId(Q2DGameFeature::LevelStarted::Id)) {
            detail = static_cast<Q2DGameFeature::LevelStarted*>(msg.Get())->name.AsCharPtr();
        } else if (msg->CheckId(Q2DGameFeature::LevelStartedAtOnce::Id)) {
            detail = static_cast<Q2DGameFeature::LevelStartedAtOnce*>(msg.Get())->name.AsCharPtr();
        }
        Record(label, msg, detail);
    }
    std::string label;
    bool spots = false;  // listens to the spot queries, else to the announcements
};

/// The UI renderer's collector, writing the texture requests into the log.
class Renderer : public CoreUI::UIRenderer {
    VANTRIS_DECLARE_CLASS(Renderer)
protected:
    void Send(const RefPtr<Messaging::Message>& msg) override {
        if (msg->CheckId(CoreUI::LoadUITexture::Id)) {
            auto* load = static_cast<CoreUI::LoadUITexture*>(msg.Get());
            Log().push_back(std::string("renderer: load ") + load->name.AsCharPtr() + (load->callerFlag ? " held" : ""));
        } else if (msg->CheckId(CoreUI::UnLoadUITexture::Id)) {
            auto* unload = static_cast<CoreUI::UnLoadUITexture*>(msg.Get());
            Log().push_back(std::string("renderer: ") + (unload->unload ? "unload " : "release ") +
                            unload->name.AsCharPtr());
        }
    }
};

/// The cursor manager's answer to "is the pointer over the interface".
class Cursor : public Core::RefCounted, public Script::CursorPartner {
    VANTRIS_DECLARE_CLASS(Cursor)
    bool IsPointerOverInterface() const override { return overInterface; }
    bool overInterface = false;
};

/// Switch and zoom spots: A has an enabled switch spot to "B", a disabled one to "B" and an
/// enabled one to "C", and a zoom spot; B has a switch spot to "A".
const std::string kSpotCategories =
    "INSERT INTO _Categories VALUES ('SwitchSpot', 0, 0, '', '_Instance_SwitchSpot'), ('ZoomSpot', 0, 0, '',"
    " '_Instance_ZoomSpot');\n";
inline std::string SpotRows() {
    auto spot = [](const char* table, int n, const char* level, const char* id, int enabled, const char* target) {
        return std::string("INSERT INTO ") + table + " VALUES (" + ScriptTest::Blob(E(n)) + ", " + Quote(level) + ", " + Quote(id) +
               ", " + std::to_string(enabled) + ", " + Quote(target) + ");\n";
    };
    const std::string columns = " (Guid BLOB PRIMARY KEY, _Level TEXT, Id TEXT, Q2DEnabled INTEGER, Q2DTargetScreen TEXT);\n";
    return "CREATE TABLE _Instance_SwitchSpot" + columns + "CREATE TABLE _Instance_ZoomSpot" + columns +
           spot("_Instance_SwitchSpot", 10, "A", "s_to_b", 1, "B") + spot("_Instance_SwitchSpot", 11, "A", "s_off", 0, "B") +
           spot("_Instance_SwitchSpot", 12, "A", "s_to_c", 1, "C") + spot("_Instance_SwitchSpot", 13, "B", "s_to_a", 1, "A") +
           spot("_Instance_ZoomSpot", 14, "A", "zoom", 1, "");
}
const std::string kSpotBlueprints =
    "  <Entity type=\"SwitchSpot\" cppclass=\"Entity\"><Property type=\"ScriptTest::Recorder\"/></Entity>\n"
    "  <Entity type=\"ZoomSpot\" cppclass=\"Entity\"><Property type=\"ScriptTest::Recorder\"/></Entity>\n";

class LevelsManagerTest : public ScriptWorldTest {
protected:
    void TearDown() override {
        Script::Partners::UnregisterService("CursorManager");
        ScriptWorldTest::TearDown();
        levels = nullptr;
        renderer = nullptr;
    }

    /// The world of the script tests with the real levels manager, attached after the
    /// triggers (as in the game's blueprints), starting a new game in the level.
    void StartLevels(const std::string& staticRows, const std::string& gameRows, const std::string& level = "A") {
        std::filesystem::create_directories(home_ + "/export/db");
        std::filesystem::remove(home_ + "/export/db/static.db4");
        std::filesystem::remove(home_ + "/export/db/game.db4");
        TestSupport::WriteBytes(home_ + "/export_win32/q2dmodels/levels/pic.qmdl", PictureModel());
        ASSERT_EQ(DbTest::Sqlite(home_ + "/export/db/static.db4", StaticSql() + staticRows), "");
        ASSERT_EQ(DbTest::Sqlite(home_ + "/export/db/game.db4", GameSql() + gameRows), "");
        TestSupport::WriteBytes(home_ + "/export_win32/system/blueprints.xml", Blueprints(extraBlueprints));
        LaunchLevels();
        ASSERT_TRUE(baseUnit_->NewGame(level.c_str()));
    }
    void LaunchLevels() {
        Launch();
        AttachPartners();
        if (!renderer) renderer = Renderer::Create();
        // The old manager goes first: its destructor clears the singleton entry.
        levels = nullptr;
        levels = LevelsManager::Create();
        storyUnit_->AttachManager(levels.Get());
        RefPtr<Listener> listener = Listener::Create();
        listener->label = "levels";
        listener->RegisterAcceptedMessages();
        levels->AttachPort(listener.Cast<Messaging::Port>());
    }
    /// The game started again on the saved world (the menu level), then switched to the level.
    void RestartLevels(const std::string& level) {
        Stop();
        LaunchLevels();
        ASSERT_TRUE(baseUnit_->LoadProfileWorld());
        SwitchTo(level);
    }
    void SwitchTo(const std::string& level) {
        baseUnit_->SetLevelToSwitch(level.c_str());
        SwitchNow();
    }
    /// A frame of the script system, then of the levels manager; the mouse events given
    /// since the last frame reach the input server after its begin-of-frame pass.
    void Tick(double seconds = 0.25) {
        Frame(seconds);
        for (const Input::InputEvent& event : pending_) inputServer->PutEvent(event);
        pending_.clear();
        levels->OnFrame();
    }
    void Ticks(int count, double seconds = 0.25) {
        for (int i = 0; i < count; i++) Tick(seconds);
    }
    void PutMouse(Input::InputEvent::Type type, float x, float y) {
        Input::InputEvent event(type);
        event.SetMouseButton(Input::MouseButton::LeftButton);
        event.SetAbsMousePos(float2(x, y));
        event.SetNormMousePos(float2(x / 1024.0f, y / 768.0f));
        event.SetFlag(true);
        pending_.push_back(event);
    }
    /// A left click that the scene's input manager found on no entity, seen in one frame.
    void MissedClick(double seconds = 0.1) {
        input->emptyPressed = true;
        PutMouse(Input::InputEvent::MouseButtonUp, 500, 400);
        Tick(seconds);
    }
    std::vector<bool> Punishments() const {
        std::vector<bool> flags;
        for (const RefPtr<Messaging::Message>& msg : Received()) {
            if (msg->CheckId(Q2DGameFeature::SetPunish::Id)) flags.push_back(static_cast<Q2DGameFeature::SetPunish*>(msg.Get())->punish);
        }
        return flags;
    }
    void Ask(Messaging::Message* msg) { levels->HandleMessage(RefPtr<Messaging::Message>(msg)); }
    std::string WorldLevels() const {
        return Sql("SELECT Id, Name, EnterCount, Q2DEnabled, _Layers, Textures FROM _Instance_Levels ORDER BY Id;");
    }

    RefPtr<LevelsManager> levels;
    RefPtr<Renderer> renderer;
    std::vector<Input::InputEvent> pending_;
};

// The levels' own columns next to the loader's: A lists textures and is enabled (and a
// second row names A again, disabled); B has neither.
const std::string kLevelColumns =
    "ALTER TABLE _Instance_Levels ADD COLUMN Textures TEXT;\n"
    "ALTER TABLE _Instance_Levels ADD COLUMN Q2DEnabled INTEGER;\n"
    "UPDATE _Instance_Levels SET _Layers = 'day', Textures = 'wall;;door', Q2DEnabled = 1 WHERE Id = 'A';\n"
    "ALTER TABLE _Instance_Levels ADD COLUMN Name TEXT;\n"
    "INSERT INTO _Instance_Levels (Id, _Layers, Name, Q2DEnabled) VALUES ('A_old', '', 'A', 0);\n";

TEST_F(LevelsManagerTest, FirstVisitIsAnnouncedOnceVisitsAreCountedAfterTheLoadingScreenAndSaved) {
    StartLevels("", kLevelColumns);
    interface->loadScreen = true;
    // Both announcements at the load, the first visit's first, each with the level's name.
    EXPECT_EQ(LogOf("levels:"), (std::vector<std::string>{"levels: LevelStartedAtOnce A", "levels: LevelStarted A"}));
    EXPECT_EQ(levels->GetEnterCount("A"), 0);
    // Counted on the first frame without the loading screen, and only once.
    Ticks(3);
    EXPECT_EQ(levels->GetEnterCount("A"), 0);
    interface->loadScreen = false;
    Ticks(3);
    EXPECT_EQ(levels->GetEnterCount("A"), 1);

    Log().clear();
    SwitchTo("B");
    Tick();
    SwitchTo("A");
    Tick();
    EXPECT_EQ(LogOf("levels:"), (std::vector<std::string>{"levels: LevelStartedAtOnce B", "levels: LevelStarted B",
                                                          "levels: LevelStarted A"}));
    Stop();
    // Written by the world's save; the loader's _Layers and the texture list stay, a level
    // row without a Name gets its Id, and A keeps the true flag of its first row.
    EXPECT_EQ(WorldLevels(), "A|A|2|1|day|wall;;door\n"
                             "A_old|A||0||\n"
                             "B|B|1|0||\n"
                             "credits|credits|0|0||\n"
                             "menu_final|menu_final|0|0||");

    // A continued game starts at the menu (its first visit), then returns to A.
    Log().clear();
    RestartLevels("A");
    EXPECT_EQ(LogOf("levels:"), (std::vector<std::string>{"levels: LevelStartedAtOnce menu_final",
                                                          "levels: LevelStarted menu_final", "levels: LevelStarted A"}));
    Tick();
    EXPECT_EQ(levels->GetEnterCount("A"), 3);
}

TEST_F(LevelsManagerTest, LevelStartFiresTheLevelsTriggersOnEveryEntryAndTheFirstVisitsOnce) {
    const std::string script = Cond(100, 1, "Atom", "LevelStarted levelname=A") +
                               Cond(101, 2, "Atom", "LevelStartedAtOnce levelname=A") +
                               Stmt(200, 10, "List", Refs({11})) + Stmt(200, 11, "Action", "StartAmbient sound=amb") +
                               Stmt(201, 20, "List", Refs({21})) + Stmt(201, 21, "Action", "StartMusic sound=first");
    auto trigger = [](int guid, const char* name, int conditions, int statements) {
        TriggerSpec t;
        t.guid = guid;
        t.name = name;
        t.repeat = true;
        t.conditionBlock = 100 + conditions - 1;
        t.conditionRef = conditions;
        t.statementBlock = 200 + conditions - 1;
        t.statementRef = statements;
        return t;
    };
    const TriggerSpec entry = trigger(1, "entry", 1, 10);
    const TriggerSpec first = trigger(2, "first", 2, 20);
    StartLevels(script, TriggerRow(entry) + TriggerRow(first));
    Ticks(3);
    std::vector<std::string> sounds = LogOf("sound:");
    std::sort(sounds.begin(), sounds.end());
    EXPECT_EQ(sounds, (std::vector<std::string>{"sound: StartAmbient", "sound: StartMusic"}));

    Log().clear();
    SwitchTo("B");
    Ticks(3);
    SwitchTo("A");
    Ticks(3);
    EXPECT_EQ(LogOf("sound:"), (std::vector<std::string>{"sound: StartAmbient"}));
}

TEST_F(LevelsManagerTest, TexturesOfTheEnteredLevelAreLoadedAndThePreviousLevelsReleased) {
    StartLevels("", kLevelColumns);
    // The list is taken before the table is read: the first level asks for "no textures".
    EXPECT_EQ(LogOf("renderer:"), (std::vector<std::string>{"renderer: load levels/A/no textures held"}));
    EXPECT_EQ(levels->GetLevelTextures("A"), "wall;;door");
    EXPECT_EQ(levels->GetLevelTextures("B"), "no textures");
    EXPECT_EQ(levels->GetLevelTextures("nowhere"), "no textures");

    Log().clear();
    SwitchTo("B");
    EXPECT_EQ(LogOf("renderer:"), (std::vector<std::string>{"renderer: load levels/B/no textures held",
                                                            "renderer: release levels/A/wall",
                                                            "renderer: release levels/A/door"}));
    Log().clear();
    SwitchTo("A");
    EXPECT_EQ(LogOf("renderer:"), (std::vector<std::string>{"renderer: load levels/A/wall held",
                                                            "renderer: load levels/A/door held",
                                                            "renderer: release levels/B/no textures"}));
    // Back from the menu, which is never the previous level: A's textures are kept.
    SwitchTo("menu_final");
    Log().clear();
    SwitchTo("A");
    EXPECT_EQ(LogOf("renderer:"), (std::vector<std::string>{"renderer: load levels/A/wall held",
                                                            "renderer: load levels/A/door held"}));
}

TEST_F(LevelsManagerTest, SixMissedClicksWithinTwoSecondsMuteTheInputForThreeAndAHalfSeconds) {
    StartLevels("", "");
    Tick();
    for (int i = 0; i < 5; i++) MissedClick();
    EXPECT_FALSE(levels->IsPunishing());
    // A click on an entity is no missed click.
    input->emptyPressed = false;
    PutMouse(Input::InputEvent::MouseButtonUp, 500, 400);
    Tick(0.1);
    EXPECT_FALSE(levels->IsPunishing());
    MissedClick();
    // Announced in the same frame, once; input muted every frame of it.
    ASSERT_TRUE(levels->IsPunishing());
    EXPECT_EQ(Punishments(), (std::vector<bool>{true}));
    int frames = 0;
    while (levels->IsPunishing() && frames < 100) {
        EXPECT_TRUE(input->IsMuted());
        Tick();
        frames++;
    }
    // 0.1 s of the click's frame and 14 frames of 0.25 s: more than 3.5 s.
    EXPECT_EQ(frames, 14);
    EXPECT_EQ(Punishments(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(input->IsMuted());
    const std::vector<std::string> widgetInput = LogOf("FakeServices: widget input on");
    EXPECT_EQ(widgetInput.size(), 1u);
}

TEST_F(LevelsManagerTest, MissedClicksAreNotCountedWhereTheyAreNotPunished) {
    struct Case {
        const char* name;
        const char* level;
        bool overInterface;
        bool pauseBeforeLast;
    };
    for (const Case& c : {Case{"menu", "menu_final", false, false}, Case{"credits", "credits", false, false},
                          Case{"pointer over the interface", "A", true, false},
                          Case{"a pause of more than two seconds", "A", false, true}}) {
        SCOPED_TRACE(c.name);
        StartLevels("", "", c.level);
        RefPtr<Cursor> cursor = Cursor::Create();
        cursor->overInterface = c.overInterface;
        Script::Partners::RegisterService("CursorManager", cursor.Get());
        Tick();
        for (int i = 0; i < 5; i++) MissedClick();
        if (c.pauseBeforeLast) Ticks(9);
        MissedClick();
        Ticks(2);
        EXPECT_FALSE(levels->IsPunishing());
        EXPECT_TRUE(Punishments().empty());
        Script::Partners::UnregisterService("CursorManager");
        Stop();
        Log().clear();
        Received().clear();
    }
}

TEST_F(LevelsManagerTest, IdleCountsOnlyWhileNoMessageWindowIsOpen) {
    StartLevels("", "");
    PutMouse(Input::InputEvent::MouseMove, 300, 200);
    Tick();  // the new position is noted
    Ticks(8);
    EXPECT_FALSE(levels->TakeIdle());
    messages->ShowMessageAt(Guid::FromString(G(7).c_str()), float2(0, 0), "", "");
    Ticks(40);
    EXPECT_FALSE(levels->TakeIdle());
    messages->CloseCurrentMessage();
    // The two seconds reached before the window opened still count.
    Ticks(11);
    EXPECT_FALSE(levels->TakeIdle());
    Tick();
    EXPECT_TRUE(levels->TakeIdle());
    EXPECT_FALSE(levels->TakeIdle());
    // A move starts the count again.
    Ticks(19);
    PutMouse(Input::InputEvent::MouseMove, 301, 200);
    Ticks(2);
    EXPECT_FALSE(levels->TakeIdle());
}

TEST_F(LevelsManagerTest, NoClickForTenSecondsAndTakingTheFlagRestartsTheCount) {
    StartLevels("", "");
    Ticks(39);
    EXPECT_FALSE(levels->TakeDontClick());
    Tick();
    EXPECT_TRUE(levels->TakeDontClick());
    Ticks(39);
    EXPECT_FALSE(levels->TakeDontClick());
    // A click restarts it too.
    PutMouse(Input::InputEvent::MouseButtonUp, 10, 10);
    Tick();
    Ticks(39);
    EXPECT_FALSE(levels->TakeDontClick());
    Tick();
    EXPECT_TRUE(levels->TakeDontClick());
}

TEST_F(LevelsManagerTest, AMissedClickLeftForMoreThanSevenSecondsSetsTheEmptyClickFlag) {
    StartLevels("", "");
    input->emptyPressed = true;
    Ticks(28);
    EXPECT_FALSE(levels->TakeEmptyClick());
    Tick();
    EXPECT_TRUE(levels->TakeEmptyClick());
    EXPECT_FALSE(levels->TakeEmptyClick());
    // A click that reached an entity resets the time.
    Ticks(20);
    input->emptyPressed = false;
    Tick();
    input->emptyPressed = true;
    Ticks(28);
    EXPECT_FALSE(levels->TakeEmptyClick());
}

TEST_F(LevelsManagerTest, QueriesReachTheActiveSpotsOfTheCurrentLevel) {
    extraBlueprints = kSpotBlueprints;
    StartLevels(kSpotCategories, SpotRows());
    auto listen = [&](int n, const char* label) {
        RefPtr<Listener> listener = Listener::Create();
        listener->label = label;
        listener->spots = true;
        listener->RegisterAcceptedMessages();
        Entity(n)->GetDispatcher()->AttachPort(listener.Cast<Messaging::Port>());
    };
    listen(4, "h1");
    listen(10, "s_to_b");
    listen(11, "s_off");
    listen(12, "s_to_c");
    listen(14, "zoom");
    Log().clear();

    // Each highlight reaches every enabled switch spot once.
    for (int i = 0; i < 2; i++) Ask(Q2DGameFeature::HighLight::Create());
    EXPECT_EQ(Log(), (std::vector<std::string>{"s_to_b: HighLight", "s_to_c: HighLight", "s_to_b: HighLight",
                                               "s_to_c: HighLight"}));
    Log().clear();
    RefPtr<Q2DGameFeature::HighLightMinigameSwitchSpots> toScreens = Q2DGameFeature::HighLightMinigameSwitchSpots::Create();
    toScreens->screens.Append("C");
    toScreens->screens.Append("nowhere");
    levels->HandleMessage(toScreens.Cast<Messaging::Message>());
    EXPECT_TRUE(toScreens->Handled());
    EXPECT_EQ(Log(), (std::vector<std::string>{"s_to_c: HighLight"}));
    Log().clear();
    Ask(Q2DGameFeature::FindItemsHotspot::Create());
    Ask(Q2DGameFeature::FindZoomContainer::Create());
    EXPECT_EQ(Log(), (std::vector<std::string>{"h1: FindItemsHotspot", "zoom: FindZoomContainer"}));

    // In B the spots of A are gone; B's own switch spot answers.
    SwitchTo("B");
    listen(13, "s_to_a");
    Log().clear();
    Ask(Q2DGameFeature::HighLight::Create());
    EXPECT_EQ(Log(), (std::vector<std::string>{"s_to_a: HighLight"}));
}

}  // namespace LevelsTest

VANTRIS_IMPLEMENT_CLASS(LevelsTest::Listener, "TLSL", Messaging::Port)
VANTRIS_IMPLEMENT_CLASS(LevelsTest::Renderer, "TLSR", CoreUI::UIRenderer)
VANTRIS_IMPLEMENT_CLASS(LevelsTest::Cursor, "TLSC", Core::RefCounted)
