// The hidden-object games on a real world made with sqlite3: the hidden-object list game,
// the recipe game and the invisible-items game, driven through the real mini-games manager
// at fixed frame times: their wins, wrong moves and time-outs, their saved state written
// and read back (damaged texts too), skips, and content they cannot play on.

#include <algorithm>
#include <cstring>

#include "game/messages/q2dgamefeature/hint.h"
#include "game/messages/q2dgamefeature/itemfound.h"
#include "game/messages/q2dgamefeature/skipclicked.h"
#include "game/messages/q2dgamefeature/starteffect.h"
#include "game/messages/q2dgamefeature/useiteminminigame.h"
#include "game/messages/q2dgraphicsfeature/setcolour.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "minigames/hominigame.h"
#include "minigames/interimsoup.h"
#include "minigames/invisibleitems.h"
#include "scene2d/scenepartners.h"
#include "tests/minigames/minigamesworld.h"

namespace HiddenGamesTest {

using namespace MiniGamesTest;

/// The scene entities of the games ("HOItem"): applies the show, hide and enable messages
/// to the attributes and logs them with the colour and hint messages as
/// "<Name>: show|hide|enable on|off|alpha A|hint".
class ItemProbe : public Game::Property {
    VANTRIS_DECLARE_CLASS(ItemProbe)
public:
    void RegisterAcceptedMessages() override {
        RegisterMessage(Actions::SetHidden::Id);
        RegisterMessage(Actions::SetVisible::Id);
        RegisterMessage(Actions::SetEnable::Id);
        RegisterMessage(Q2DGraphicsFeature::SetVisibilityMsg::Id);
        RegisterMessage(Q2DGraphicsFeature::SetColour::Id);
        RegisterMessage(Q2DGameFeature::Hint::Id);
        Game::Property::RegisterAcceptedMessages();
    }
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        Game::Entity* entity = GetEntity().Get();
        const std::string id = entity->GetString(Attr::Name).AsCharPtr();
        if (msg->CheckId(Actions::SetHidden::Id) || msg->CheckId(Actions::SetVisible::Id)) {
            const bool on = msg->CheckId(Actions::SetVisible::Id);
            entity->SetBool(Attr::Q2DVisible, on);
            Log().push_back(id + (on ? ": show" : ": hide"));
        } else if (msg->CheckId(Q2DGraphicsFeature::SetVisibilityMsg::Id)) {
            const bool on = static_cast<Q2DGraphicsFeature::SetVisibilityMsg*>(msg.Get())->visible;
            entity->SetBool(Attr::Q2DVisible, on);
            Log().push_back(id + (on ? ": show" : ": hide"));
        } else if (msg->CheckId(Actions::SetEnable::Id)) {
            const bool on = static_cast<Actions::SetEnable*>(msg.Get())->state;
            entity->SetBool(Attr::Q2DEnabled, on);
            Log().push_back(id + ": enable " + (on ? "on" : "off"));
        } else if (msg->CheckId(Q2DGraphicsFeature::SetColour::Id)) {
            char text[32];
            std::snprintf(text, sizeof(text), ": alpha %.2f", static_cast<Q2DGraphicsFeature::SetColour*>(msg.Get())->colour.w());
            Log().push_back(id + text);
        } else if (msg->CheckId(Q2DGameFeature::Hint::Id)) {
            Log().push_back(id + ": hint");
        }
    }
};

}  // namespace HiddenGamesTest

VANTRIS_IMPLEMENT_CLASS(HiddenGamesTest::ItemProbe, "THIP", Game::Property)

namespace HiddenGamesTest {
namespace {

const bool kProbeRegistered = [] {
    ItemProbe::RegisterClass();
    return true;
}();

/// A float4 or a transform (identity, translated) as a blob literal.
std::string Floats(std::initializer_list<float> values) {
    std::string text = "X'";
    for (float v : values) {
        unsigned char bytes[4];
        std::memcpy(bytes, &v, 4);
        char hex[9];
        std::snprintf(hex, sizeof(hex), "%02X%02X%02X%02X", bytes[0], bytes[1], bytes[2], bytes[3]);
        text += hex;
    }
    return text + "'";
}
std::string At(float x, float y, float z) { return Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}); }

/// A scene entity of the games: E(n), its Name, level, flags, place and size, link and container.
struct Item {
    int n;
    std::string name;
    std::string level = "A";
    bool visible = true;
    bool enabled = true;
    float x = 100, y = 100;
    int link = 0;
    int container = 0;
    bool positionStart = false;
    float z = 10;
};
std::string ItemSql(const Item& i) {
    auto guid = [](int n) { return n ? ScriptTest::Blob(E(n)) : std::string("NULL"); };
    return "INSERT INTO _Instance_HOItem VALUES (" + ScriptTest::Blob(E(i.n)) + ", " + Quote(i.level) + ", 'ho', " + Quote(i.name) + ", " +
           (i.visible ? "1" : "0") + ", " + (i.enabled ? "1" : "0") + ", " + At(i.x, i.y, i.z) + ", " + Floats({40, 20, 0, 0}) +
           ", " + guid(i.link) + ", " + guid(i.container) + ", " + (i.positionStart ? "1" : "0") + ", '');\n";
}
/// The Items text of the entities.
std::string Items(std::initializer_list<int> ns) {
    std::string text;
    for (int n : ns) text += (text.empty() ? "" : ";") + E(n);
    return text;
}
std::string GameSql(int guid, const std::string& name, const std::string& type, const std::string& status,
                    const std::string& level, const std::string& items, const std::string& itemsState = "") {
    return "INSERT INTO _Instance_MiniGame VALUES (" + ScriptTest::Blob(G(guid)) + ", " + Quote(name) + ", " + Quote(type) + ", " +
           Quote(status) + ", " + Quote(level) + ", '', '', " + Quote(items) + ", " + Quote(itemsState) + ");\n";
}
RefPtr<Messaging::Message> Click(int n) {
    RefPtr<Q2DInputFeature::Clicked> click = Q2DInputFeature::Clicked::Create();
    click->guid = Guid::FromString(E(n).c_str());
    return click.Cast<Messaging::Message>();
}
std::vector<std::string> Matching(const std::string& needle) {
    std::vector<std::string> found;
    for (const std::string& entry : Log()) {
        if (entry.find(needle) != std::string::npos) found.push_back(entry);
    }
    return found;
}

class HiddenGames : public MiniGamesWorld {
protected:
    /// The world: the games' entities, the level's ordinary items of ScriptTest (a1, a2 on
    /// A, b1 on B) and hotspot h1, the game rows and any further rows (triggers, scripts).
    void Open(const std::vector<Item>& items, const std::string& games, const std::string& more = "",
              const std::string& staticMore = "", const std::string& level = "A") {
        std::string sql =
            "CREATE TABLE _Instance_HOItem (Guid BLOB PRIMARY KEY, _Level TEXT, Id TEXT, Name TEXT, Q2DVisible INTEGER,"
            " Q2DEnabled INTEGER, Transform BLOB, NormalSize BLOB, Link BLOB, Container BLOB, PositionStart INTEGER,"
            " Q2DGraphics TEXT);\n"
            "CREATE TABLE _Instance_MiniGame (Guid BLOB PRIMARY KEY, Name TEXT, GameType TEXT, GameStatus TEXT,"
            " GameLevel TEXT, NormalName TEXT, Text TEXT, Items TEXT, ItemsState TEXT);\n";
        for (const Item& i : items) sql += ItemSql(i);
        // The ordinary items and the hotspot are shown (a2 shown but disabled).
        sql += "ALTER TABLE _Instance_Item ADD COLUMN Q2DVisible INTEGER DEFAULT 1;\n"
               "ALTER TABLE _Instance_HotSpot ADD COLUMN Q2DVisible INTEGER DEFAULT 1;\n";
        extraBlueprints = "  <Entity type=\"HOItem\" cppclass=\"Entity\"><Property type=\"HiddenGamesTest::ItemProbe\"/></Entity>\n";
        std::filesystem::create_directories(home_ + "/export/db");
        ASSERT_EQ(DbTest::Sqlite(home_ + "/export/db/static.db4",
                                 ScriptTest::StaticSql() + "INSERT INTO _Categories VALUES ('HOItem', 0, 0, '', '_Instance_HOItem');\n" +
                                     staticMore),
                  "");
        ASSERT_EQ(DbTest::Sqlite(home_ + "/export/db/game.db4", ScriptTest::GameSql() + sql + games + more), "");
        TestSupport::WriteBytes(home_ + "/export_win32/system/blueprints.xml", ScriptTest::Blueprints(extraBlueprints));
        Launch();
        AttachManagers();
        ASSERT_TRUE(baseUnit_->NewGame(level.c_str()));
        Log().clear();
    }
    void Reopen(const std::string& level) {
        Reload(level);
        Log().clear();
    }
    template <class T>
    T* GameAs(const char* name) const {
        return dynamic_cast<T*>(manager->FindGame(name).Get());
    }
    bool Flag(int n, const Attr::AttrId& id) const {
        RefPtr<Game::Entity> entity = EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, Guid::FromString(E(n).c_str())));
        return entity.IsValid() && entity->GetBool(id);
    }
    bool Exists(int n) const {
        return EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, Guid::FromString(E(n).c_str()))).IsValid();
    }
    /// Saves the world keeping the level (as leaving it would) through the managers' OnSave.
    void SaveWorld() {
        EntityManager::Instance()->HandleDelayedJobs();
        ASSERT_TRUE(baseUnit_->SaveGame());
    }
    /// "Name|visible|enabled" (or Id for the ordinary items) of a table's rows of a level, by name.
    static std::string Rows(const char* table, const char* level, const Attr::AttrId& key) {
        RefPtr<Db::Reader> reader = Db::Reader::Create();
        reader->SetDatabase(Db::DbServer::Instance()->GetGameDatabase());
        reader->SetTableName(table);
        reader->AddFilterAttr(Attr::Attribute(Attr::Level_, String(level)));
        reader->Open();
        std::vector<std::string> rows;
        for (int32_t row = 0; row < reader->GetNumRows(); row++) {
            reader->SetCurrentRow(row);
            rows.push_back(std::string(reader->GetString(key).AsCharPtr()) + "|" + (reader->GetBool(Attr::Q2DVisible) ? "1" : "0") +
                           "|" + (reader->GetBool(Attr::Q2DEnabled) ? "1" : "0"));
        }
        reader->Close();
        std::sort(rows.begin(), rows.end());
        std::string text;
        for (const std::string& row : rows) text += row + "\n";
        return text;
    }
    /// How many StartEffect messages with this effect reached the sound stand-in.
    static int Effects(const char* effect) {
        int count = 0;
        for (const RefPtr<Messaging::Message>& msg : ScriptTest::Received()) {
            if (msg->CheckId(Q2DGameFeature::StartEffect::Id) &&
                static_cast<Q2DGameFeature::StartEffect*>(msg.Get())->name == effect) {
                count++;
            }
        }
        return count;
    }
    void GameFrame(double seconds = 0.1) {
        Frame(seconds);
        manager->OnFrame();
    }
};

// --- the hidden-object list game --------------------------------------------------------------

TEST_F(HiddenGames, HiddenObjectGameIsWonByFindingEveryItemAndPutsTheLevelsItemsBack) {
    // i1..i3 are the game's items; i4 has no row (found before); o1 is an item of no game.
    Open({{31, "i1"}, {32, "i2", "A", true, false}, {33, "i3"}, {39, "o1"}},
         GameSql(101, "scene", "hiddenbyname", "notstarted", "A", Items({31, 32, 33, 34})));
    HOMiniGame* game = GameAs<HOMiniGame>("scene");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->CountFound(), 1);  // i4 has no row
    manager->StartGame("scene");
    EXPECT_EQ(game->GetState(), MiniGame::Running);
    // The level's ordinary items a1 (shown) and a2 went out of the way; the items show.
    EXPECT_EQ(game->GetHiddenItems().Size(), 2);
    EXPECT_EQ(Matching("a1: Actions::SetEnable off").size(), 1u);
    EXPECT_TRUE(Flag(31, Attr::Q2DVisible));

    struct Step {
        RefPtr<Messaging::Message> msg;
        int found;
        int effects;  // "item_found" played so far
    };
    RefPtr<Q2DGameFeature::ItemFound> foundMsg = Q2DGameFeature::ItemFound::Create();
    foundMsg->itemGuid = Guid::FromString(E(33).c_str());
    // i2 shows but is enabled again by the start (the start enables every shown item).
    const Step steps[] = {
        {Click(39), 1, 0},                             // not an item of the game
        {Click(31), 2, 1},                             // found, handed to the inventory
        {Click(31), 2, 1},                             // its entity has gone: counted once
        {foundMsg.Cast<Messaging::Message>(), 3, 1},   // found through the inventory
    };
    for (const Step& step : steps) {
        manager->HandleMessage(step.msg);
        EntityManager::Instance()->HandleDelayedJobs();  // as the next frame does
        EXPECT_EQ(game->CountFound(), step.found);
        EXPECT_EQ(Effects("item_found"), step.effects);
    }
    EXPECT_EQ(game->GetState(), MiniGame::Running);
    Log().clear();
    manager->HandleMessage(Click(32));
    EXPECT_EQ(game->GetState(), MiniGame::Completed);
    // a1 back and enabled as it was; a2 back, disabled as it was.
    EXPECT_EQ(Matching("a1: Actions::Set"), (std::vector<std::string>{"a1: Actions::SetVisible", "a1: Actions::SetEnable on"}));
    EXPECT_EQ(Matching("a2: Actions::Set"), (std::vector<std::string>{"a2: Actions::SetVisible"}));
    EXPECT_EQ(Matching("FakeInterface: MiniGameFinished").size(), 1u);
    SaveWorld();
    EXPECT_EQ(StoredRow(101).substr(0, 16), "scene|completed|");
}

TEST_F(HiddenGames, HiddenObjectGameIgnoresDisabledItemsAndAnswersTheUseQuery) {
    Open({{31, "i1", "A", true, false, 100, 100, 40}, {40, "partner", "A", true, true, 300, 300, 0, 0, true}, {32, "i2"},
          {50, "box"}, {33, "i3", "A", true, true, 100, 100, 0, 50}},
         GameSql(101, "scene", "notset", "notstarted", "A", Items({31, 32, 33})));
    HOMiniGame* game = GameAs<HOMiniGame>("scene");
    manager->StartGame("scene");
    // i1 is linked to a partner still at its start: it stays hidden and disabled; i3's
    // container shows with it.
    EXPECT_FALSE(Flag(31, Attr::Q2DVisible));
    EXPECT_FALSE(Flag(31, Attr::Q2DEnabled));
    EXPECT_EQ(Matching("box: show").size(), 1u);
    manager->HandleMessage(Click(31));
    EXPECT_EQ(game->CountFound(), 0);
    EXPECT_TRUE(Matching("sound:").empty());

    manager->HandleMessage(Click(32));
    struct Query {
        int item;
        bool canUse;
        bool handled;
    };
    for (const Query& q : {Query{39, false, true}, Query{33, true, false}, Query{32, false, true}}) {
        RefPtr<Q2DGameFeature::UseItemInMinigame> use = Q2DGameFeature::UseItemInMinigame::Create();
        use->itemGuid = Guid::FromString(E(q.item).c_str());
        use->canUse = true;
        manager->HandleMessage(use.Cast<Messaging::Message>());
        EXPECT_EQ(use->canUse, q.canUse) << q.item;
        EXPECT_EQ(use->Handled(), q.handled) << q.item;
    }
    // A skip finishes at once and leaves the found flags alone.
    manager->HandleMessage(RefPtr<Messaging::Message>(Q2DGameFeature::SkipClicked::Create()));
    EXPECT_EQ(game->GetState(), MiniGame::Completed);
    EXPECT_EQ(game->CountFound(), 1);
}

TEST_F(HiddenGames, HiddenObjectGameOfTwoLevelsWritesTheOtherLevelsItemsAndResumesAfterAReload) {
    Open({{31, "i1"}, {32, "i2", "B", false, false}, {33, "i3", "B", false, false}},
         GameSql(101, "scene", "hiddenbytype", "notstarted", "A;B", Items({31, 32, 33})));
    manager->StartGame("scene");
    manager->HandleMessage(Click(31));
    SaveWorld();
    EXPECT_EQ(Rows("_Instance_HOItem", "B", Attr::Name), "i2|1|1\ni3|1|1\n");
    // b1, the ordinary item of B, was hidden in its row and is remembered in ItemsState.
    EXPECT_EQ(Rows("_Instance_Item", "B", Attr::Id), "b1|0|0\n");
    EXPECT_NE(StoredRow(101).find("running|" + E(1) + ";1;" + E(2) + ";0;" + E(5) + ";1"), std::string::npos)
        << StoredRow(101);

    Reopen("B");
    HOMiniGame* game = GameAs<HOMiniGame>("scene");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetState(), MiniGame::Running);
    EXPECT_EQ(game->CountFound(), 1);  // i1's row went with its entity
    manager->HandleMessage(Click(32));
    manager->HandleMessage(Click(33));
    EXPECT_EQ(game->GetState(), MiniGame::Completed);
    // b1 comes back on its own level; a1 and a2 in their rows of A.
    EXPECT_EQ(Matching("b1: Actions::Set"), (std::vector<std::string>{"b1: Actions::SetVisible", "b1: Actions::SetEnable on"}));
    SaveWorld();
    EXPECT_EQ(Rows("_Instance_Item", "A", Attr::Id), "a1|1|1\na2|1|0\n");
}

TEST_F(HiddenGames, HiddenObjectGameReadsDamagedHiddenItemTextsWithoutHarm) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::pair<int, bool>> hidden;
    };
    const Case cases[] = {
        {"empty", "", {}},
        {"too short", E(1), {}},
        {"a last piece without its flag", E(1) + ";1;" + E(2), {{1, true}}},
        {"not numbers", E(1) + ";yes;" + E(2) + ";0", {{1, false}, {2, false}}},
        {"not a GUID", "abc;1;" + E(2) + ";1", {{2, true}}},
        {"the same entity twice", E(1) + ";1;" + E(1) + ";0", {{1, true}}},
    };
    std::string games;
    for (size_t i = 0; i < std::size(cases); i++) {
        games += GameSql(int(101 + i), "g" + std::to_string(i), "notset", "running", "B", Items({31}), cases[i].text);
    }
    testing::internal::CaptureStderr();
    Open({{31, "i1"}}, games);
    testing::internal::GetCapturedStderr();
    for (size_t i = 0; i < std::size(cases); i++) {
        HOMiniGame* game = GameAs<HOMiniGame>(("g" + std::to_string(i)).c_str());
        ASSERT_NE(game, nullptr) << cases[i].what;
        const SortedMap<Guid, bool>& hidden = game->GetHiddenItems();
        ASSERT_EQ(hidden.Size(), int32_t(cases[i].hidden.size())) << cases[i].what;
        for (const auto& [n, flag] : cases[i].hidden) {
            const Guid id = Guid::FromString(E(n).c_str());
            ASSERT_TRUE(hidden.Contains(id)) << cases[i].what;
            EXPECT_EQ(hidden[id], flag) << cases[i].what;
        }
    }
}

// --- the recipe game -------------------------------------------------------------------------

/// The recipe game's world: every element and timer entity on A as HOItems (E(60+i)),
/// Items naming the elements, the nine triggers; the stations' "_start" triggers wait
/// `waitSeconds` and then end (the indicator runs out).
/// The recipe alone, its operations' done flags set by hand.
class SoupProbe : public InterimSoup {
public:
    SoupProbe() { BuildRecipe(); }
    void SetDone(int operation) { operations[operation].done = true; }
};

class SoupGame : public HiddenGames {
protected:
    static constexpr const char* Names[] = {"aloe",      "calendula",          "camomile",      "pot_camomile", "pot_calendula",
                                            "cucumber",  "pot_green",          "blender_green", "blender_green_more",
                                            "pot_yellow", "ice_w",             "ice_empty",     "ice_liquid",   "oil",
                                            "lid",       "calendula_t",        "camomile_t",    "ice_empty_t",  "ice_liquid_t",
                                            "lid_t",     "cucumber_t",         "aloe_t",        "blender_green_more_t",
                                            "oil_t"};
    static int N(const std::string& name) {
        for (size_t i = 0; i < std::size(Names); i++) {
            if (name == Names[i]) return int(60 + i);
        }
        return 0;
    }
    void OpenSoup(const std::string& skipEntity = "", int waitSeconds = 30) {
        std::vector<Item> items;
        std::vector<int> elements;
        for (size_t i = 0; i < std::size(Names); i++) {
            if (Names[i] == skipEntity) continue;
            items.push_back({int(60 + i), Names[i]});
            if (i < 15) elements.push_back(int(60 + i));
        }
        std::string list;
        for (int n : elements) list += (list.empty() ? "" : ";") + E(n);
        std::string triggers, scripts;
        const char* names[] = {"indctr_pot_start",     "indctr_pot_clear",    "indctr_blender_start",
                               "indctr_blender_clear", "indctr_fridge_start", "indctr_fridge_clear",
                               "onWrongClick",         "onTimeRunOut",        "onFinished"};
        for (int i = 0; i < 9; i++) {
            ScriptTest::TriggerSpec t;
            t.guid = 200 + i;
            t.name = names[i];
            if (std::string(names[i]).find("_start") != std::string::npos) {
                t.statementBlock = 300 + i;
                t.statementRef = 310 + i;
                scripts += ScriptTest::Stmt(300 + i, 310 + i, "List", ScriptTest::Refs({320 + i})) +
                           ScriptTest::Stmt(300 + i, 320 + i, "Action", "Wait time=" + std::to_string(waitSeconds));
            }
            triggers += ScriptTest::TriggerRow(t);
        }
        Open(items, GameSql(101, "interimSoup", "default", "notstarted", "A", list), triggers, scripts);
    }
    int TriggerState(const char* name) const { return TriggersManager::Instance()->GetStateByName(name); }
    InterimSoup* Soup() const { return GameAs<InterimSoup>("interimSoup"); }
    void ClickElement(const char* name) { manager->HandleMessage(Click(N(name))); }
};

TEST_F(SoupGame, ElevenRightClicksInRecipeOrderWinAndEachStepShowsAndHidesItsElements) {
    OpenSoup();
    InterimSoup* soup = Soup();
    ASSERT_NE(soup, nullptr);
    ClickElement("calendula");  // before the start: ignored
    EXPECT_EQ(TriggerState("onWrongClick"), Trigger::NotStarted);
    manager->StartGame("interimSoup");
    EXPECT_EQ(soup->GetCurrentOperation(), 0);
    EXPECT_FALSE(Flag(N("pot_calendula"), Attr::Q2DVisible));
    EXPECT_TRUE(Flag(N("calendula_t"), Attr::Q2DVisible));
    EXPECT_EQ(TriggerState("indctr_pot_start"), Trigger::Running);

    Log().clear();
    ClickElement("calendula");
    EXPECT_EQ(Log(), (std::vector<std::string>{"pot_calendula: show", "calendula: hide", "calendula_t: hide", "camomile_t: show"}));
    EXPECT_EQ(TriggerState("indctr_pot_clear"), Trigger::Running);
    EXPECT_EQ(TriggerState("indctr_pot_start"), Trigger::Running);  // completed, then started again
    EXPECT_EQ(soup->GetCurrentOperation(), 1);

    const char* order[] = {"camomile", "ice_empty", "ice_liquid", "lid", "cucumber", "aloe", "blender_green_more",
                           "ice_empty", "ice_liquid", "oil"};
    for (const char* click : order) {
        ASSERT_EQ(soup->GetState(), MiniGame::Running) << click;
        if (std::string(click) == "blender_green_more") Log().clear();
        ClickElement(click);
        if (std::string(click) == "blender_green_more") {
            EXPECT_EQ(Matching(": show").front(), "pot_green: show");
            EXPECT_EQ(Matching("blender_green: hide").size(), 1u);
            EXPECT_EQ(Matching("blender_green_more: hide").size(), 1u);
        }
    }
    EXPECT_EQ(soup->GetState(), MiniGame::Completed);
    EXPECT_EQ(soup->GetCurrentOperation(), -1);
    EXPECT_EQ(TriggerState("onFinished"), Trigger::Running);
    EXPECT_EQ(TriggerState("onWrongClick"), Trigger::NotStarted);
    EXPECT_TRUE(Flag(N("ice_w"), Attr::Q2DVisible));
    ClickElement("oil");  // after the win: ignored
    EXPECT_EQ(TriggerState("onWrongClick"), Trigger::NotStarted);
    SaveWorld();
    EXPECT_EQ(StoredRow(101), "interimSoup|completed|");
}

TEST_F(SoupGame, WrongClicksAndTimeOutsMoveThroughTheRecipeAsTheIndicatorsSay) {
    OpenSoup("", 2);
    InterimSoup* soup = Soup();
    manager->StartGame("interimSoup");
    ClickElement("lid");  // needs operations 0, 1 and 3
    EXPECT_EQ(TriggerState("onWrongClick"), Trigger::Running);
    EXPECT_EQ(soup->GetCurrentOperation(), 0);

    // The pot's indicator runs out during operation 0 (two seconds at 0.5 s a frame).
    int frames = 0;
    while (soup->GetCurrentOperation() == 0 && frames < 20) {
        GameFrame(0.5);
        frames++;
    }
    EXPECT_EQ(soup->GetCurrentOperation(), 1);
    EXPECT_GE(frames, 4);
    EXPECT_FALSE(Flag(N("calendula_t"), Attr::Q2DVisible));
    EXPECT_EQ(TriggerState("onTimeRunOut"), Trigger::Running);
    // Operation 0 is not done: the lid (4) is passed over until it is.
    ClickElement("camomile");
    ClickElement("ice_empty");
    ClickElement("ice_liquid");
    EXPECT_EQ(soup->GetCurrentOperation(), 5);

    struct Case {
        std::vector<int> done;
        int start;
        int next;
    };
    // The scan on the recipe's table: cyclic from the one after `start`, prerequisites first.
    const Case cases[] = {
        {{}, 0, 1},
        {{1, 2, 3}, 0, 5},
        {{0, 1, 2, 3, 5, 6}, 10, 4},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 10, 10},  // the only one left is offered again
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 3, -1},
    };
    for (const Case& c : cases) {
        SoupProbe probe;
        for (int d : c.done) probe.SetDone(d);
        EXPECT_EQ(probe.NextOperation(c.start), c.next) << c.start;
    }
}

TEST_F(SoupGame, ALevelWithoutAnElementLeavesTheGameUnstartedAndASkipFinishesIt) {
    testing::internal::CaptureStderr();
    OpenSoup("pot_green");
    manager->StartGame("interimSoup");
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find("InterimSoup 'interimSoup' (" + G(101) + "): the level has no entity named pot_green"),
              std::string::npos)
        << warnings;
    EXPECT_EQ(Soup()->GetState(), MiniGame::NotStarted);
    EXPECT_EQ(Soup()->GetCurrentOperation(), -1);
    ClickElement("calendula");
    EXPECT_EQ(TriggerState("onWrongClick"), Trigger::NotStarted);
    manager->FinishGame("interimSoup");  // the script's finish still ends it
    EXPECT_EQ(Soup()->GetState(), MiniGame::Completed);
    EXPECT_EQ(TriggerState("onFinished"), Trigger::Running);
}

TEST_F(SoupGame, SkipFinishesTheRunningGame) {
    OpenSoup();
    manager->StartGame("interimSoup");
    ClickElement("calendula");
    manager->HandleMessage(RefPtr<Messaging::Message>(Q2DGameFeature::SkipClicked::Create()));
    EXPECT_EQ(Soup()->GetState(), MiniGame::Completed);
    EXPECT_EQ(Soup()->GetCurrentOperation(), 1);
    EXPECT_EQ(Matching("FakeInterface: MiniGameFinished").size(), 1u);
}

// --- the invisible-items game ---------------------------------------------------------------

TEST(InvisibleItemsRadar, EmittersAndAlphaFollowTheDistance) {
    struct Case {
        float nearest;
        int emitters;
    };
    for (const Case& c : {Case{0, 9}, Case{100, 5}, Case{199, 1}, Case{200, 0}, Case{250, 0}}) {
        EXPECT_EQ(InvisibleItems::EmittersFor(10, c.nearest, 200.0f), c.emitters) << c.nearest;
    }
    struct Alpha {
        float distance;
        float alpha;
    };
    for (const Alpha& a : {Alpha{0, 1.0f}, Alpha{5, 1.0f}, Alpha{40, 0.5f}, Alpha{75, 0.0f}, Alpha{300, 0.0f}}) {
        EXPECT_FLOAT_EQ(InvisibleItems::AlphaFor(a.distance), a.alpha) << a.distance;
    }
}

TEST_F(HiddenGames, InvisibleItemsAreFoundByClicksAndTheWinSavesEveryFlag) {
    Item atOrigin{32, "i2", "A", false, false, 0, 0};
    atOrigin.z = 0;
    Open({{31, "i1"}, atOrigin, {39, "o1"}},
         GameSql(101, "invisibleItems", "invisibleitems", "notstarted", "A", Items({31, 32})));
    InvisibleItems* game = GameAs<InvisibleItems>("invisibleItems");
    ASSERT_NE(game, nullptr);
    manager->StartGame("invisibleItems");
    EXPECT_EQ(game->GetState(), MiniGame::Running);
    EXPECT_EQ(game->GetRadarParticles().Size(), 10);
    // Shown, enabled and transparent; the level's items and hotspot out of the way.
    EXPECT_EQ(Matching("i2:"), (std::vector<std::string>{"i2: show", "i2: enable on", "i2: alpha 0.00"}));
    EXPECT_EQ(Matching("FakeInterface: SetInventory").size(), 1u);
    EXPECT_EQ(game->GetHiddenItems().Size(), 3);  // a1, a2 and h1
    EXPECT_EQ(Matching("h1: Actions::SetEnable off").size(), 1u);

    // The hint points at the first unfound item not at the origin.
    RefPtr<Q2DGameFeature::Hint> hint = Q2DGameFeature::Hint::Create();
    manager->HandleMessage(hint.Cast<Messaging::Message>());
    EXPECT_TRUE(hint->Handled());
    EXPECT_EQ(Matching(": hint"), (std::vector<std::string>{"i1: hint"}));

    manager->HandleMessage(Click(39));
    EXPECT_EQ(game->CountFound(), 0);
    manager->HandleMessage(Click(31));
    EXPECT_EQ(game->CountFound(), 1);
    EXPECT_EQ(game->GetRemainingItems().Size(), 1);
    RefPtr<Q2DGameFeature::Hint> second = Q2DGameFeature::Hint::Create();
    manager->HandleMessage(second.Cast<Messaging::Message>());
    EXPECT_FALSE(second->Handled());  // i2 lies at the origin

    manager->HandleMessage(Click(32));
    EXPECT_EQ(game->GetState(), MiniGame::Completed);
    EXPECT_TRUE(game->GetRadarParticles().IsEmpty());
    // Nothing is written outside a save: the win reaches the file with the next save.
    EXPECT_NE(StoredRow(101).find("invisibleItems|notstarted|"), std::string::npos) << StoredRow(101);
    SaveWorld();
    EXPECT_EQ(Matching("h1: Actions::SetVisible").size(), 1u);
    const std::string row = StoredRow(101);
    EXPECT_NE(row.find("invisibleItems|completed|" + E(31) + ";1;" + E(32) + ";1"), std::string::npos) << row;
}

/// The pointer where the test puts it.
struct PointerAt : Q2D::ScenePartners {
    float x = 0.0f, y = 0.0f;
    bool GetMouse(Mouse& mouse) override {
        mouse.x = x;
        mouse.y = y;
        return true;
    }
};

TEST_F(HiddenGames, InvisibleItemsFramesFollowThePointerAndSendOnlyWhatChanged) {
    Item far{32, "i2"};
    far.x = 400;
    far.y = 300;
    Open({{31, "i1"}, far}, GameSql(101, "invisibleItems", "invisibleitems", "notstarted", "A", Items({31, 32})));
    PointerAt pointer;
    Q2D::ScenePartners::Set(&pointer);
    struct Restore {
        ~Restore() { Q2D::ScenePartners::Set(nullptr); }
    } restore;
    InvisibleItems* game = GameAs<InvisibleItems>("invisibleItems");
    ASSERT_NE(game, nullptr);
    manager->StartGame("invisibleItems");

    // On i1's centre (100 + 40 / 2, 100 + 20 / 2): i1 opaque, i2 (360 away) transparent,
    // nine emitters; i2, not under the pointer, is hidden.
    pointer.x = 120.0f;
    pointer.y = 110.0f;
    Log().clear();
    GameFrame();
    EXPECT_EQ(Matching("i1: alpha"), (std::vector<std::string>{"i1: alpha 1.00"}));
    EXPECT_EQ(Matching("i2:"), (std::vector<std::string>{"i2: alpha 0.00", "i2: hide"}));
    EXPECT_EQ(game->GetShownParticles(), 9);

    // A frame in which nothing changed sends nothing.
    Log().clear();
    GameFrame();
    EXPECT_EQ(Matching("alpha"), std::vector<std::string>{});
    EXPECT_EQ(Matching("i2:"), std::vector<std::string>{});

    // 40 pixels away: only i1's alpha changes; fewer emitters.
    pointer.x = 160.0f;
    GameFrame();
    EXPECT_EQ(Matching("alpha"), (std::vector<std::string>{"i1: alpha 0.50"}));
    EXPECT_EQ(game->GetShownParticles(), 8);

    // Shown by someone else: hidden again at the next frame.
    Log().clear();
    RefPtr<Game::Entity> i2 = EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, Guid::FromString(E(32).c_str())));
    RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> show = Q2DGraphicsFeature::SetVisibilityMsg::Create();
    show->visible = true;
    i2->GetDispatcher()->HandleMessage(show.Cast<Messaging::Message>());
    GameFrame();
    EXPECT_EQ(Matching("i2:"), (std::vector<std::string>{"i2: show", "i2: hide"}));

    // A found item leaves the frames; the other goes on without a word.
    manager->HandleMessage(Click(31));
    EntityManager::Instance()->HandleDelayedJobs();
    Log().clear();
    GameFrame();
    EXPECT_EQ(Matching("i1:"), std::vector<std::string>{});
    EXPECT_EQ(Matching("i2:"), std::vector<std::string>{});
    EXPECT_EQ(game->GetShownParticles(), 0);  // i2 lies beyond the range
}

TEST_F(HiddenGames, InvisibleItemsResumeFromTheirSavedTextAndPutBackWhatTheyHid) {
    Open({{31, "i1"}, {32, "i2"}, {33, "i3"}}, GameSql(101, "invisibleItems", "invisibleitems", "notstarted", "A", Items({31, 32, 33})));
    manager->StartGame("invisibleItems");
    manager->HandleMessage(Click(31));
    SaveWorld();
    Reopen("A");
    InvisibleItems* game = GameAs<InvisibleItems>("invisibleItems");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetState(), MiniGame::Running);
    EXPECT_EQ(game->CountFound(), 1);
    EXPECT_EQ(game->GetRemainingItems().Size(), 2);
    EXPECT_FALSE(Exists(31));
    EXPECT_EQ(Rows("_Instance_Item", "A", Attr::Id), "a1|0|1\na2|0|0\n");  // hidden in the first run (the stand-ins keep their enabled flag)
    manager->HandleMessage(RefPtr<Messaging::Message>(Q2DGameFeature::SkipClicked::Create()));
    EXPECT_EQ(game->GetState(), MiniGame::Completed);
    EXPECT_EQ(game->GetRemainingItems().Size(), 2);  // a skip leaves the list
    // Remembered across the reload: a1 shown and enabled, a2 shown.
    EXPECT_EQ(Matching("a1: Actions::Set"), (std::vector<std::string>{"a1: Actions::SetVisible", "a1: Actions::SetEnable on"}));
    EXPECT_EQ(Matching("a2: Actions::Set"), (std::vector<std::string>{"a2: Actions::SetVisible"}));
}

TEST_F(HiddenGames, InvisibleItemsReadDamagedStateTexts) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<bool> found;  // i1, i2
        int hidden;
    };
    const Case cases[] = {
        {"empty: nothing found", "", {false, false}, 0},
        {"one item named", E(32) + ";1", {false, true}, 0},
        {"too short", E(31), {false, false}, 0},
        {"a last piece without its flag", E(31) + ";1;" + E(32), {true, false}, 0},
        {"not numbers", E(31) + ";yes;" + E(32) + ";2", {false, false}, 0},
        {"not a GUID", "xyz;1;" + E(32) + ";1", {false, true}, 0},
        {"an entity the game hid", E(31) + ";1;" + E(1) + ";1", {true, false}, 1},
    };
    std::string games;
    for (size_t i = 0; i < std::size(cases); i++) {
        games += GameSql(int(101 + i), "g" + std::to_string(i), "invisibleitems", "notstarted", "B", Items({31, 32}), cases[i].text);
    }
    testing::internal::CaptureStderr();
    Open({{31, "i1"}, {32, "i2"}}, games);
    testing::internal::GetCapturedStderr();
    for (size_t i = 0; i < std::size(cases); i++) {
        InvisibleItems* game = GameAs<InvisibleItems>(("g" + std::to_string(i)).c_str());
        ASSERT_NE(game, nullptr) << cases[i].what;
        const SortedMap<Guid, bool>& found = game->GetFoundItems();
        ASSERT_EQ(found.Size(), 2) << cases[i].what;
        EXPECT_EQ(found[Guid::FromString(E(31).c_str())], cases[i].found[0]) << cases[i].what;
        EXPECT_EQ(found[Guid::FromString(E(32).c_str())], cases[i].found[1]) << cases[i].what;
        EXPECT_EQ(game->GetHiddenItems().Size(), cases[i].hidden) << cases[i].what;
        EXPECT_EQ(game->GetRemainingItems().Size(), 2 - int(cases[i].found[0]) - int(cases[i].found[1])) << cases[i].what;
    }
}

}  // namespace
}  // namespace HiddenGamesTest
