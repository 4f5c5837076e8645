// The pair game (Mahjong), the crystal memory game (Sequence) and the clock-face puzzle
// (Clock) on a real world made with sqlite3: their pieces are scene entities of level A
// whose probe property applies and logs what the games send them; the clock's hands carry
// the scene's real graphics property, which keeps the turning hands' angles. Frames run at
// fixed game times.

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

#include "coreui/render/messages/particlefinished.h"
#include "game/messages/q2dgamefeature/minigamefinished.h"
#include "game/messages/q2dgamefeature/skipclicked.h"
#include "game/messages/q2dgamefeature/starteffect.h"
#include "game/messages/q2dgamefeature/stopeffect.h"
#include "game/messages/q2dgraphicsfeature/rotate.h"
#include "game/messages/q2dgraphicsfeature/setposition.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "game/entityenableinterest.h"
#include "minigames/clock.h"
#include "minigames/directshowenable.h"
#include "minigames/mahjong.h"
#include "minigames/minigamerandom.h"
#include "minigames/sequence.h"
#include "scene2d/q2dparticleentity.h"
#include "scene2d/q2dstage.h"
#include "tests/minigames/minigamesworld.h"

namespace BoardTest {

using MiniGamesTest::Log;

/// Applies show, hide, enable and moves to its entity's attributes and logs them by the
/// entity's Name: "<Name>: show|hide|enable on|enable off|move X,Y|rotate".
class BoardProbe : public Game::Property {
    // Declared here and implemented after the namespace; the blueprints written by BeginBoard name
    // this class as "BoardTest::BoardProbe", and kProbeRegistered registers it with the class
    // factory when the test binary starts.
    VANTRIS_DECLARE_CLASS(BoardProbe)

    void RegisterAcceptedMessages() override {
        RegisterMessage(Actions::SetHidden::Id);
        RegisterMessage(Actions::SetVisible::Id);
        RegisterMessage(Actions::SetEnable::Id);
        RegisterMessage(Q2DGraphicsFeature::SetVisibilityMsg::Id);
        RegisterMessage(Q2DGraphicsFeature::SetPosition::Id);
        Game::Property::RegisterAcceptedMessages();
    }
    // Each handled message first changes the attribute that Visible, Enabled or the games read,
    // then appends one log line, so tests can check both the resulting state and the order of
    // commands. SetVisible and SetVisibilityMsg(true) log the same text, so the log does not tell
    // the two paths apart. Any other id changes nothing and logs nothing.
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        Game::Entity* entity = GetEntity().Get();
        // The Name attribute is read once per message; every log line starts with it, for example
        // "13pictogram: show".
        const std::string id = entity->GetString(Attr::Name).AsCharPtr();
        if (msg->CheckId(Actions::SetHidden::Id)) {
            entity->SetBool(Attr::Q2DVisible, false);
            Log().push_back(id + ": hide");
        } else if (msg->CheckId(Actions::SetVisible::Id)) {
            entity->SetBool(Attr::Q2DVisible, true);
            Log().push_back(id + ": show");
        } else if (msg->CheckId(Actions::SetEnable::Id)) {
            // The cast relies on the id check in the line above; state is the requested enabled
            // flag.
            const bool on = static_cast<Actions::SetEnable*>(msg.Get())->state;
            entity->SetBool(Attr::Q2DEnabled, on);
            Log().push_back(id + ": enable " + (on ? "on" : "off"));
        } else if (msg->CheckId(Q2DGraphicsFeature::SetVisibilityMsg::Id)) {
            // Unlike SetHidden and SetVisible, this message carries the visibility as a flag, and
            // it is logged with the same words.
            const bool on = static_cast<Q2DGraphicsFeature::SetVisibilityMsg*>(msg.Get())->visible;
            entity->SetBool(Attr::Q2DVisible, on);
            Log().push_back(id + (on ? ": show" : ": hide"));
        } else if (msg->CheckId(Q2DGraphicsFeature::SetPosition::Id)) {
            // The move ends at once: the games read the new place from the Transform.
            const auto* move = static_cast<Q2DGraphicsFeature::SetPosition*>(msg.Get());
            // Only x and y come from the message: z is kept from the old transform and w is set to
            // 1. For example, a number piece at (0, 0, 5) moved to (725, 60) ends at (725, 60, 5).
            matrix44 transform = entity->GetMatrix44(Attr::Transform);
            transform.set_position(float4(move->end.x(), move->end.y(), transform.get_position().z(), 1.0f));
            entity->SetMatrix44(Attr::Transform, transform);
            // The int casts truncate, so an end of 325.0 logs as "move 325,60"; the clock tests
            // compare these exact strings.
            Log().push_back(id + ": move " + std::to_string(int(move->end.x())) + "," + std::to_string(int(move->end.y())));
        }
    }
};

/// A receiver attached to an entity's dispatcher beside its properties, as a script's
/// trigger attaches itself: logs the show, hide and enable commands it hears as
/// "<name>: show|hide|enable on|enable off".
class CommandListener : public Messaging::Port {
    // Created directly by Listen rather than through a blueprint.
    VANTRIS_DECLARE_CLASS(CommandListener)

    void RegisterAcceptedMessages() override {
        RegisterMessage(Actions::SetVisible::Id);
        RegisterMessage(Actions::SetHidden::Id);
        RegisterMessage(Actions::SetEnable::Id);
        Messaging::Port::RegisterAcceptedMessages();
    }
    // Only records what it hears and changes no attribute, so the entity's state still comes from
    // its properties; this lets a test see whether the game sent messages or called the properties
    // directly.
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        if (msg->CheckId(Actions::SetVisible::Id)) {
            heard.push_back(name + ": show");
        } else if (msg->CheckId(Actions::SetHidden::Id)) {
            heard.push_back(name + ": hide");
        } else if (msg->CheckId(Actions::SetEnable::Id)) {
            // The cast relies on the SetEnable id check.
            heard.push_back(name + (static_cast<Actions::SetEnable*>(msg.Get())->state ? ": enable on" : ": enable off"));
        }
    }
    // Set by Listen before the port is attached; it prefixes every entry in heard.
    std::string name;
    // Entries in arrival order; tests compare the whole vector, so both order and count matter.
    std::vector<std::string> heard;
};

}  // namespace BoardTest

// Binds each test class to its four-character class code and its parent class for the class
// system.
VANTRIS_IMPLEMENT_CLASS(BoardTest::BoardProbe, "TBPR", Game::Property)
VANTRIS_IMPLEMENT_CLASS(BoardTest::CommandListener, "TCLS", Messaging::Port)

namespace BoardTest {

using MiniGamesTest::Blob;
using MiniGamesTest::E;
using MiniGamesTest::G;
using MiniGamesTest::Quote;

// The lambda runs during static initialisation, so BoardProbe is registered before any test
// launches the world and loads blueprints that name it. Being inline, there is one such variable
// however many units include it.
inline const bool kProbeRegistered = [] {
    BoardProbe::RegisterClass();
    return true;
}();

/// 16 little-endian floats as a blob literal.
std::string FloatBlob(std::initializer_list<float> values) {
    std::string text = "X'";
    // Two hex digits plus the terminating zero that snprintf writes.
    char hex[3];
    for (float v : values) {
        unsigned char bytes[4];
        // memcpy reads the float's bytes without reinterpreting the pointer.
        std::memcpy(bytes, &v, 4);
        for (unsigned char b : bytes) {
            std::snprintf(hex, sizeof(hex), "%02X", b);
            text += hex;
        }
    }
    return text + "'";
}
// An identity matrix whose last four floats are the position x, y, 5, 1. The probe and the tests
// read that position through get_position, so TransformAt(130, 0) puts tile 13's picture at (130,
// 0) with z 5.
std::string TransformAt(float x, float y) { return FloatBlob({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, 5, 1}); }

// One scene entity to insert into the game database.
struct Piece {
    // The number passed to E to form the entity's Guid.
    int n;  // E(n)
    std::string name;
    float x = 0, y = 0;
    // Pieces stored hidden start with Q2DVisible 0.
    bool visible = true;
    // Chooses the _Instance_ table, and with it the blueprint: "Piece" gets only the probe, "Hand"
    // the probe plus graphics, and "Tile" and "Picture" the scene properties.
    std::string category = "Piece";
};

/// Guids of the pieces (E numbers): tile n normal 100 + n, picture 200 + n; button, lit
/// crystal, light and warning light of crystal n 300, 310, 320, 330 + n; the hour hand 401,
/// the minute hand 402, hour mark p 410 + p, number n 430 + n, the click area 450.
int NormalOf(int tile) { return 100 + tile; }
// Maps crystal n (1 to 7) to its button's E number; the Sequence tests click these.
int ButtonOf(int crystal) { return 300 + crystal; }
// E number of the clock's single click area; every clock pick and exchange is a click on it.
constexpr int kEquad = 450;

// Builds 105 pieces: 50 tile parts, 28 crystal parts, 2 hands, 24 clock marks and numbers, and the
// click area. Tile n and its picture sit at x = 10 n, so with the 40 by 30 NormalSize the centre
// of tile 13's picture is (150, 15), as the effect tests expect.
std::vector<Piece> AllPieces() {
    std::vector<Piece> pieces;
    for (int n = 1; n <= 25; n++) {
        // The picture shares its tile's x and starts hidden: every tile begins face down.
        pieces.push_back({100 + n, std::to_string(n) + "normal", float(n * 10), 0});
        pieces.push_back({200 + n, std::to_string(n) + "pictogram", float(n * 10), 0, false});
    }
    for (int n = 1; n <= 7; n++) {
        pieces.push_back({300 + n, "button_" + std::to_string(n)});
        pieces.push_back({310 + n, "active_" + std::to_string(n), 0, 0, false});
        pieces.push_back({320 + n, "light_" + std::to_string(n), 0, 0, false});
        pieces.push_back({330 + n, "wrong_" + std::to_string(n), 0, 0, false});
    }
    // Category "Hand" gives the hands the real graphics property, whose OnBeginFrame Step calls to
    // advance their rotations.
    pieces.push_back({401, "arrow_hour", 447, 173, true, "Hand"});
    pieces.push_back({402, "arrow_minute", 475, 160, true, "Hand"});
    for (int p = 1; p <= 12; p++) {
        // Hour mark p stands at (100 p, 50); the clock moves each number to its mark plus (25,
        // 10), giving the "move 325,60" entries for hour 3.
        pieces.push_back({410 + p, "glow_" + std::to_string(p), float(100 * p), 50, false});
        pieces.push_back({430 + p, "number_" + std::to_string(p), 0, 0, false});
    }
    // Visible and enabled, since every clock click lands here.
    pieces.push_back({kEquad, "equad", 300, 100});
    return pieces;
}

// Joins count consecutive E numbers with ';', for example Refs(101, 3) gives E(101);E(102);E(103).
// A count of 0 gives an empty string.
std::string Refs(int first, int count) {
    std::string text;
    // The separator goes before every entry but the first.
    for (int i = 0; i < count; i++) text += (i ? ";" : "") + E(first + i);
    return text;
}

// One _Instance_MiniGame row: the game's Guid number, Name, GameType, GameStatus, and the
// ';'-joined Items.
struct Row {
    int guid;
    std::string name;
    std::string type;
    std::string status;
    std::string items;
};

class BoardWorld : public MiniGamesTest::MiniGamesWorld {
protected:
    // Three games on level A. Mahjong lists the 25 tiles; Sequence lists 21 pieces (buttons 301 to
    // 307, lit crystals 311 to 317, lights 321 to 327); the clock's Items is empty. The type
    // strings are stored exactly as written.
    static std::vector<Row> DefaultRows() {
        return {{501, "mahjong", "mahjong", "notstarted", Refs(101, 25)},
                {502, "sequence", "notstandart", "notstarted", Refs(301, 7) + ";" + Refs(311, 7) + ";" + Refs(321, 7)},
                {503, "clock", "notstandart", "notstarted", ""}};
    }

    // Rebuilds both databases and the blueprints on each call, then launches the world and starts
    // a new game on level A. A test that calls it in a loop calls Stop() between rounds.
    void BeginBoard(const std::vector<Row>& rows = DefaultRows(), const std::vector<Piece>& pieces = AllPieces()) {
        // Column list shared by the four piece tables.
        const std::string columns =
            " (Guid BLOB PRIMARY KEY, _Level TEXT, Id TEXT, Name TEXT, Q2DVisible INTEGER, Q2DEnabled INTEGER,"
            " Transform BLOB, NormalSize BLOB, Q2DGraphics TEXT);\n";
        std::string sql = "CREATE TABLE _Instance_Piece" + columns + "CREATE TABLE _Instance_Hand" + columns +
                          "CREATE TABLE _Instance_Tile" + columns + "CREATE TABLE _Instance_Picture" + columns +
                          "CREATE TABLE _Instance_MiniGame (Guid BLOB PRIMARY KEY, Name TEXT, GameType TEXT, GameStatus TEXT,"
                          " GameLevel TEXT, NormalName TEXT, Text TEXT, Items TEXT, ItemsState TEXT);\n";
        // Each piece goes into its category's table on level 'A', with Name equal to Id, enabled,
        // a 40 by 30 NormalSize and an empty Q2DGraphics.
        for (const Piece& p : pieces) {
            sql += "INSERT INTO _Instance_" + p.category + " VALUES (" + Blob(E(p.n)) + ", 'A', " + Quote(p.name) + ", " +
                   Quote(p.name) + ", " + (p.visible ? "1" : "0") + ", 1, " + TransformAt(p.x, p.y) + ", " +
                   FloatBlob({40, 30, 0, 0}) + ", '');\n";
        }
        // Every game row is on level 'A', with empty NormalName, Text and ItemsState.
        for (const Row& r : rows) {
            sql += "INSERT INTO _Instance_MiniGame VALUES (" + Blob(G(r.guid)) + ", " + Quote(r.name) + ", " + Quote(r.type) +
                   ", " + Quote(r.status) + ", 'A', '', '', " + Quote(r.items) + ", '');\n";
        }
        // Extra blueprints that map each category to the properties its entities get.
        extraBlueprints =
            "  <Entity type=\"Piece\" cppclass=\"Entity\"><Property type=\"BoardTest::BoardProbe\"/></Entity>\n"
            "  <Entity type=\"Hand\" cppclass=\"Entity\"><Property type=\"BoardTest::BoardProbe\"/>"
            "<Property type=\"Q2DGraphicsFeature::Q2DGraphicsProperty\"/></Entity>\n"
            // The pair game's tiles and pictures with the properties of the real scene.
            "  <Entity type=\"Tile\" cppclass=\"Entity\"><Property type=\"Q2DGraphicsFeature::Q2DGraphicsProperty\"/>"
            "<Property type=\"Q2DInputFeature::Q2DInputProperty\"/><Property type=\"Q2DGameFeature::Q2DHOItemProperty\"/>"
            "</Entity>\n"
            "  <Entity type=\"Picture\" cppclass=\"Entity\"><Property type=\"Q2DGraphicsFeature::Q2DGraphicsProperty\"/>"
            "<Property type=\"Q2DInputFeature::Q2DInputProperty\"/><Property type=\"Q2DGameFeature::ContainedProperty\"/>"
            "</Entity>\n";
        std::filesystem::create_directories(home_ + "/export/db");
        // The old files are removed so sqlite builds each database from these statements alone,
        // not on top of an earlier test's tables.
        std::filesystem::remove(home_ + "/export/db/static.db4");
        std::filesystem::remove(home_ + "/export/db/game.db4");
        // The sqlite run must print nothing. Besides the shared static schema, this registers the
        // four categories with their instance tables, so the loader finds the pieces.
        ASSERT_EQ(DbTest::Sqlite(home_ + "/export/db/static.db4",
                                 ScriptTest::StaticSql() + "INSERT INTO _Categories VALUES ('Piece', 0, 0, '', '_Instance_Piece'),"
                                                           " ('Hand', 0, 0, '', '_Instance_Hand'),"
                                                           " ('Tile', 0, 0, '', '_Instance_Tile'),"
                                                           " ('Picture', 0, 0, '', '_Instance_Picture');\n"),
                  "");
        // The game database gets the shared game schema followed by the tables and rows built
        // above.
        ASSERT_EQ(DbTest::Sqlite(home_ + "/export/db/game.db4", ScriptTest::GameSql() + sql), "");
        TestSupport::WriteBytes(home_ + "/export_win32/system/blueprints.xml", ScriptTest::Blueprints(extraBlueprints));
        Launch();
        AttachManagers();
        // Loads level A, where every piece and game row lives.
        ASSERT_TRUE(baseUnit_->NewGame("A"));
        // Reseeded after the level has loaded, so draws made after BeginBoard returns start from
        // the same seed in every test.
        MiniGameRandom::Seed(1);
        // Drops whatever loading logged, so tests see only their own commands.
        Log().clear();
        ScriptTest::Received().clear();
    }

    /// One frame of `seconds` game time: the hands' animations, then the games.
    void Step(double seconds) {
        // Each frame gets a new frame id. The hands' graphics advance before the manager's frame,
        // so the games read hand angles of this frame.
        GameTimeSource::Instance()->UpdateTime(seconds, ++frameId_);
        for (const char* hand : {"arrow_hour", "arrow_minute"}) {
            RefPtr<Game::Entity> entity = Named(hand);
            // The hand may be absent, for example from a pieces list a test has trimmed.
            if (!entity) continue;
            auto* graphics = entity->FindProperty(Q2DGraphicsFeature::Q2DGraphicsProperty::RTTI)
                                 .Cast<Q2DGraphicsFeature::Q2DGraphicsProperty>()
                                 .Get();
            // Skipped when the hand has no graphics property.
            if (graphics) graphics->OnBeginFrame();
        }
        manager->OnFrame();
    }
    // Equal frames in a row: Steps(2, 0.3) advances 0.6 s of game time.
    void Steps(int count, double seconds) {
        for (int i = 0; i < count; i++) Step(seconds);
    }
    // Sends a click as the input feature would. n need not name an entity: Click(999) checks that
    // unknown guids are ignored.
    void Click(int n) {
        RefPtr<Q2DInputFeature::Clicked> click = Q2DInputFeature::Clicked::Create();
        click->guid = Guid::FromString(E(n).c_str());
        Send(click.Cast<Messaging::Message>());
    }
    void Skip() { Send(RefPtr<Messaging::Message>(Q2DGameFeature::SkipClicked::Create())); }
    // Looks an entity up by its Name attribute; the result can be empty, which Step checks.
    static RefPtr<Game::Entity> Named(const std::string& entityName) {
        return EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Name, entityName.c_str()));
    }
    // Visible and Enabled dereference the lookup directly, so the name must exist.
    static bool Visible(const std::string& entityName) { return Named(entityName)->GetBool(Attr::Q2DVisible); }
    static bool Enabled(const std::string& entityName) { return Named(entityName)->GetBool(Attr::Q2DEnabled); }
    /// The sounds asked for since the last clear: effect names, "stop" for a stop.
    static std::vector<std::string> Sounds() {
        std::vector<std::string> sounds;
        for (const RefPtr<Messaging::Message>& msg : ScriptTest::Received()) {
            if (msg->CheckId(Q2DGameFeature::StartEffect::Id)) {
                sounds.push_back(static_cast<Q2DGameFeature::StartEffect*>(msg.Get())->name.AsCharPtr());
            } else if (msg->CheckId(Q2DGameFeature::StopEffect::Id)) {
                sounds.push_back("stop");
            }
        }
        return sounds;
    }
    // Clears both logs together, so Logged and Sounds describe the same interval.
    static void ClearLogs() {
        Log().clear();
        ScriptTest::Received().clear();
    }
    // An exact match anywhere in the log, regardless of position.
    static bool Logged(const std::string& entry) { return std::find(Log().begin(), Log().end(), entry) != Log().end(); }
    // Captures everything written to stderr while body runs and returns it, for the warning
    // checks.
    static std::string CapturedWarnings(const std::function<void()>& body) {
        testing::internal::CaptureStderr();
        body();
        return testing::internal::GetCapturedStderr();
    }
};

// --- Mahjong -----------------------------------------------------------------------------------

class MahjongTest : public BoardWorld {
protected:
    // Looks the game up by name; the static_cast assumes the "mahjong" row made a Mahjong.
    Mahjong* Game() { return static_cast<Mahjong*>(manager->FindGame("mahjong").Get()); }
    // The logs are cleared after the start, so the start's own commands do not show up in the
    // test's checks.
    void StartMahjong() {
        manager->StartGame("mahjong");
        ASSERT_EQ(Game()->GetState(), MiniGame::Running);
        ClearLogs();
    }
    void ClickTile(int tile) { Click(NormalOf(tile)); }
    /// Turns over the two tiles and runs the pause out.
    void Pair(int first, int second) {
        ClickTile(first);
        ClickTile(second);
        Steps(2, 0.3);
        Step(0.05);
    }
    // Counts particle entities on the world stage that are attached and play "<effect>/<effect>",
    // for example "mahjong_click/mahjong_click".
    int AttachedEffects(const char* effect) const {
        int count = 0;
        for (const RefPtr<Q2D::Q2DEntity>& entity : sceneUnit_->GetWorldStage()->GetEntities()) {
            auto* particle = dynamic_cast<Q2D::Q2DParticleEntity*>(entity.Get());
            if (particle && particle->IsAttached() && particle->GetEffectName() == String(effect) + "/" + effect) count++;
        }
        return count;
    }
};

// Samples the first, a middle and the last tile.
TEST_F(MahjongTest, TheRowMakesTheGameWithItsTilesAndStartTurnsEveryTileFaceDown) {
    BeginBoard();
    ASSERT_NE(Game(), nullptr);
    EXPECT_EQ(Game()->GetTiles().Size(), 25);
    manager->StartGame("mahjong");
    EXPECT_EQ(Game()->GetState(), MiniGame::Running);
    for (int n : {1, 12, 25}) {
        EXPECT_TRUE(Visible(std::to_string(n) + "normal")) << n;
        EXPECT_TRUE(Enabled(std::to_string(n) + "normal")) << n;
        EXPECT_TRUE(Logged(std::to_string(n) + "pictogram: hide")) << n;
    }
}

// 13 with 7 and 18 with 25 are partners; 12 with 5 and 13 with 22 are not, and each pair is tried
// in both orders.
TEST_F(MahjongTest, PairsMatchInEitherOrderAndVanishOnlyAfterMoreThanTheRevealTime) {
    struct Case {
        int first, second;
        bool match;
    };
    for (const Case& c : {Case{13, 7, true}, Case{7, 13, true}, Case{18, 25, true}, Case{12, 5, false}, Case{5, 12, false},
                          Case{13, 22, false}}) {
        SCOPED_TRACE(std::to_string(c.first) + "-" + std::to_string(c.second));
        // Each case builds a fresh world, and Stop at the end of the loop closes it.
        BeginBoard();
        StartMahjong();
        ClickTile(c.first);
        // The first tile is kept by its number as text.
        EXPECT_EQ(Game()->GetFirstTile(), std::to_string(c.first).c_str());
        EXPECT_TRUE(Visible(std::to_string(c.first) + "pictogram"));
        EXPECT_FALSE(Enabled(std::to_string(c.first) + "normal"));
        ClickTile(c.second);
        EXPECT_TRUE(Game()->IsBusy());
        EXPECT_TRUE(Visible(std::to_string(c.second) + "pictogram"));
        Steps(2, 0.3);  // exactly the reveal time: not yet
        EXPECT_TRUE(Game()->IsBusy());
        EXPECT_TRUE(Visible(std::to_string(c.second) + "pictogram"));
        // 0.65 s in all, past the reveal time, so the pair resolves in this frame.
        Step(0.05);
        EXPECT_FALSE(Game()->IsBusy());
        EXPECT_EQ(Game()->GetFirstTile(), "");
        for (int tile : {c.first, c.second}) {
            const std::string n = std::to_string(tile);
            EXPECT_FALSE(Visible(n + "pictogram")) << n;
            // A match hides and disables both tiles; a mismatch turns them face down and enabled
            // again.
            EXPECT_EQ(Visible(n + "normal"), !c.match) << n;
            EXPECT_EQ(Enabled(n + "normal"), !c.match) << n;
        }
        EXPECT_EQ(Game()->GetPairsFound(), c.match ? 1 : 0);
        Stop();
    }
}

TEST_F(MahjongTest, RepeatedAndBusyClicksAreDroppedNotQueued) {
    BeginBoard();
    StartMahjong();
    ClickTile(13);
    // Repeating the first tile neither makes a second tile nor starts the pause.
    ClickTile(13);  // the tile already turned over
    EXPECT_EQ(Game()->GetFirstTile(), "13");
    EXPECT_FALSE(Game()->IsBusy());
    Click(999);  // not a tile
    // 3 becomes the second tile with 13 (no pair), which starts the pause.
    ClickTile(3);
    ClickTile(4);  // during the pause
    EXPECT_FALSE(Visible("4pictogram"));
    // 0.9 s resolves the 13 and 3 mismatch and turns both face down.
    Steps(3, 0.3);
    EXPECT_EQ(Game()->GetFirstTile(), "");
    EXPECT_FALSE(Visible("4pictogram"));
    // The click on 4 left no trace once the pause was over.
    EXPECT_TRUE(Enabled("4normal"));
}

TEST_F(MahjongTest, ThePauseStandsStillWhileTheGameTimeIsPaused) {
    BeginBoard();
    StartMahjong();
    ClickTile(14);
    ClickTile(2);
    // 6 s of frames pass with the game time paused; the pause of the 14 and 2 pair does not
    // advance.
    GameTimeSource::Instance()->Pause();
    Steps(20, 0.3);
    EXPECT_TRUE(Game()->IsBusy());
    GameTimeSource::Instance()->Continue();
    // 0.9 s of running time resolves 14 and 2 as a pair.
    Steps(3, 0.3);
    EXPECT_FALSE(Game()->IsBusy());
    EXPECT_EQ(Game()->GetPairsFound(), 1);
}

TEST_F(MahjongTest, TheTwelfthPairWinsAndShowsTheLoneTileAndTheWinIsSaved) {
    BeginBoard();
    StartMahjong();
    // Twelve pairs cover 24 tiles; tile 12 has no partner.
    const int pairs[12][2] = {{13, 7}, {3, 22}, {14, 2}, {10, 17}, {20, 11}, {16, 8},
                              {6, 21}, {4, 1},  {24, 9}, {23, 15}, {18, 25}, {19, 5}};
    // Each pair is clicked with its second tile first.
    for (const auto& pair : pairs) Pair(pair[1], pair[0]);
    EXPECT_EQ(Game()->GetState(), MiniGame::Completed);
    EXPECT_TRUE(Visible("12pictogram"));
    // The last pair goes first, then the lone tile shows and the win is announced.
    const auto hide5 = std::find(Log().begin(), Log().end(), "5normal: hide");
    const auto show12 = std::find(Log().begin(), Log().end(), "12pictogram: show");
    const auto won = std::find(Log().begin(), Log().end(), "FakeInterface: MiniGameFinished");
    // A missing entry gives end(), which breaks this ordering and fails the check.
    EXPECT_TRUE(hide5 < show12 && show12 < won);
    // The stored row reads name, status and an empty last field.
    manager->OnSave();
    EXPECT_EQ(MiniGamesTest::StoredRow(501), "mahjong|completed|");
}

TEST_F(MahjongTest, EffectsMarkTheClickedTileAndTheFoundPairAndOneClickEffectLivesAtATime) {
    BeginBoard();
    StartMahjong();
    ClickTile(13);
    EXPECT_EQ(AttachedEffects("mahjong_click"), 1);
    ASSERT_TRUE(Game()->GetClickEffect().IsValid());
    // The click effect plays repeatedly until it is removed.
    EXPECT_TRUE(Game()->GetClickEffect()->repeat);
    // At the centre of the tile's picture (at 130,0, 40 by 30).
    const float4 at = Game()->GetClickEffect()->GetTransform().get_position();
    // 130 + 40 / 2 = 150 and 0 + 30 / 2 = 15.
    EXPECT_FLOAT_EQ(at.x(), 150.0f);
    EXPECT_FLOAT_EQ(at.y(), 15.0f);
    ClickTile(7);
    EXPECT_EQ(AttachedEffects("mahjong_click"), 1);
    // Tile 7 completes the pair with 13: one found effect per tile, while the click effect stays
    // at one.
    EXPECT_EQ(AttachedEffects("mahjong_found"), 2);
    // Once the 0.9 s pause is over, the click effect is detached.
    Steps(3, 0.3);
    EXPECT_EQ(AttachedEffects("mahjong_click"), 0);
    // One click effect serves every click: moved to the next tile clicked and played anew.
    RefPtr<Q2D::Q2DParticleEntity> effect = Game()->GetClickEffect();
    ClickTile(3);
    ClickTile(4);
    // The same object is reused for the new click.
    EXPECT_EQ(Game()->GetClickEffect(), effect);
    EXPECT_EQ(AttachedEffects("mahjong_click"), 1);
    EXPECT_FALSE(effect->IsStarted()) << "a new play, not yet drawn";
    Steps(3, 0.3);
    EXPECT_EQ(AttachedEffects("mahjong_click"), 0);
}

TEST_F(MahjongTest, TheClickEffectFollowsATilePictureMovedOrResizedSinceItsLastClick) {
    BeginBoard();
    StartMahjong();
    // 13 and 22 are no pair: each round turns them back.
    auto clickThirteen = [&] {
        ClickTile(13);
        const float4 at = Game()->GetClickEffect()->GetTransform().get_position();
        ClickTile(22);
        Steps(3, 0.3);
        return std::make_pair(at.x(), at.y());
    };
    using At = std::pair<float, float>;
    EXPECT_EQ(clickThirteen(), At(150, 15));
    RefPtr<Game::Entity> picture = Named("13pictogram");
    matrix44 moved = picture->GetMatrix44(Attr::Transform);
    moved.set_position(float4(300, 200, 5, 1));
    picture->SetMatrix44(Attr::Transform, moved);
    // New position 300, 200 plus half of 40 by 30 gives 320, 215.
    EXPECT_EQ(clickThirteen(), At(320, 215));
    // Clicking again with no change keeps that place.
    EXPECT_EQ(clickThirteen(), At(320, 215));
    picture->SetFloat4(Attr::NormalSize, float4(100, 50, 0, 0));
    // Half of 100 by 50 added to 300, 200 gives 350, 225.
    EXPECT_EQ(clickThirteen(), At(350, 225));
    // Another tile's picture moving leaves the kept place as it is.
    Named("22pictogram")->SetMatrix44(Attr::Transform, matrix44());
    EXPECT_EQ(clickThirteen(), At(350, 225));
}

TEST_F(MahjongTest, SkipDuringAPendingPairFinishesAtOnceAndLeavesThePairTurnedOver) {
    BeginBoard();
    StartMahjong();
    ClickTile(13);
    ClickTile(7);
    Skip();
    EXPECT_EQ(Game()->GetState(), MiniGame::Completed);
    // Skip completes the game with the pending pair still face up and the lone tile 12 shown.
    EXPECT_TRUE(Visible("13pictogram"));
    EXPECT_TRUE(Visible("7pictogram"));
    EXPECT_TRUE(Visible("12pictogram"));
    Steps(3, 0.3);  // a completed game gets no frames: the outcome is never applied
    EXPECT_TRUE(Visible("13pictogram"));
}

TEST_F(MahjongTest, ReenteringTheLevelTurnsTheBoardBackButKeepsTheFirstTile) {
    BeginBoard();
    StartMahjong();
    Pair(13, 7);
    ClickTile(3);
    // Leaving level A and entering it again reloads the tiles.
    SwitchNowTo("B");
    SwitchNowTo("A");
    // The board is turned back: found pairs reset to 0 and 13 and 7 are face down and enabled
    // again.
    EXPECT_EQ(Game()->GetPairsFound(), 0);
    EXPECT_TRUE(Visible("13normal"));
    EXPECT_TRUE(Enabled("7normal"));
    // 3's picture is hidden again even though 3 is still kept as the first tile.
    EXPECT_FALSE(Visible("3pictogram"));
    EXPECT_EQ(Game()->GetFirstTile(), "3");
    // 22 is 3's partner, so this click completes the kept pair.
    ClickTile(22);
    Steps(3, 0.3);
    EXPECT_EQ(Game()->GetPairsFound(), 1);
}

TEST_F(MahjongTest, AFirstTileKeptAcrossAReloadTurnsBackWithAMismatchingSecond) {
    BeginBoard();
    StartMahjong();
    ClickTile(3);
    SwitchNowTo("B");
    SwitchNowTo("A");  // the tiles are read anew: the first one is found again by its number
    ClickTile(5);      // 3's partner is 22
    EXPECT_TRUE(Visible("5pictogram"));
    // 5 is turned over as the second tile of the kept 3.
    EXPECT_FALSE(Enabled("5normal"));
    Steps(3, 0.3);
    EXPECT_EQ(Game()->GetPairsFound(), 0);
    EXPECT_EQ(Game()->GetFirstTile(), "");
    for (const char* part : {"3pictogram", "5pictogram"}) EXPECT_FALSE(Visible(part)) << part;
    for (const char* part : {"3normal", "5normal"}) EXPECT_TRUE(Enabled(part)) << part;
    // The click effect is gone after the mismatch resolves.
    EXPECT_EQ(AttachedEffects("mahjong_click"), 0);
    // The next first tile is kept across the next reload in place of the one before.
    ClickTile(14);
    SwitchNowTo("B");
    SwitchNowTo("A");
    EXPECT_EQ(Game()->GetFirstTile(), "14");
    ClickTile(2);
    Steps(3, 0.3);
    EXPECT_EQ(Game()->GetPairsFound(), 1);
    EXPECT_EQ(Game()->GetFirstTile(), "");
}

TEST_F(MahjongTest, AScriptFinishClosesTheGameAndAnotherStartPlacesNoEffectAndDoesNotCrash) {
    BeginBoard();
    StartMahjong();
    ClickTile(13);
    // A finish from a script ends the game with a tile still turned over.
    manager->FinishGame("mahjong");
    EXPECT_EQ(Game()->GetState(), MiniGame::Completed);
    // Finishing removes the click effect.
    EXPECT_EQ(AttachedEffects("mahjong_click"), 0);
    EXPECT_EQ(MiniGamesTest::StoredRow(501), "mahjong|notstarted|");  // written by the next save
    ASSERT_TRUE(baseUnit_->SaveGame());
    EXPECT_EQ(MiniGamesTest::StoredRow(501), "mahjong|completed|");
    // Starting again after the finish.
    manager->StartGame("mahjong");
    EXPECT_EQ(Game()->GetState(), MiniGame::Running);
    EXPECT_EQ(Game()->GetFirstTile(), "13");  // the board is reset, the turned-over tile kept
    // 7 is 13's partner.
    ClickTile(7);
    Steps(3, 0.3);
    EXPECT_EQ(Game()->GetPairsFound(), 1);
    // Neither effect stays attached after the pair resolves.
    EXPECT_EQ(AttachedEffects("mahjong_click") + AttachedEffects("mahjong_found"), 0);
}

TEST_F(MahjongTest, AMissingTileOrPictureIsNamedAndTheGameStaysUnstarted) {
    // The picture of tile 7 is removed, and the Items gain an entry that does not parse as a guid
    // (entry 26) and a guid with no entity.
    std::vector<Piece> pieces = AllPieces();
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(), [](const Piece& p) { return p.name == "7pictogram"; }),
                 pieces.end());
    std::string warnings;
    warnings = CapturedWarnings([&] {
        // BeginBoard runs inside the capture, so warnings from loading the row are caught as well
        // as those from the start.
        BeginBoard({{501, "mahjong", "mahjong", "notstarted", Refs(101, 25) + ";not-a-guid;" + E(999)}}, pieces);
        manager->StartGame("mahjong");
    });
    EXPECT_EQ(Game()->GetState(), MiniGame::NotStarted);
    EXPECT_NE(warnings.find("piece 26 of its Items is not a tile's Guid"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("no entity '7pictogram'"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("no tile entity " + E(999)), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("the game is not started"), std::string::npos) << warnings;
    // Clicking a game that did not start changes nothing.
    ClickTile(13);  // nothing runs, nothing breaks
}

TEST_F(MahjongTest, TheSavedStateIsTheRowsStatusAndADamagedStatusReadsAsNotStarted) {
    // Only exact lowercase "running" and "completed" map to a state; other case, empty or numeric
    // statuses read as not started.
    for (const char* status : {"running", "completed", "Completed", "", "12"}) {
        SCOPED_TRACE(status);
        // The type is stored as "MahJong", in mixed case.
        BeginBoard({{501, "mahjong", "MahJong", status, Refs(101, 25)}});
        const int32_t expected = std::string(status) == "running" ? MiniGame::Running
                                 : std::string(status) == "completed" ? MiniGame::Completed
                                                                      : MiniGame::NotStarted;
        EXPECT_EQ(Game()->GetState(), expected);
        // A game saved as running starts again with its level and takes clicks.
        if (expected == MiniGame::Running) {
            ClickTile(13);
            EXPECT_EQ(Game()->GetFirstTile(), "13");
        }
        // Closes the world before the next status builds its own.
        Stop();
    }
}

// The tiles and pictures with the scene's own properties (graphics, input, item and contained
// properties), as in the game's levels: the game turns them by calling the properties while
// nobody else listens, and by messages while somebody does.
class MahjongSceneTilesTest : public MahjongTest {
protected:
    // Moves tiles 101 to 125 into "Tile" and pictures 201 to 225 into "Picture", so they get the
    // scene's properties instead of the probe; those tiles log nothing, and tests read their
    // attributes instead.
    static std::vector<Piece> SceneTiles() {
        std::vector<Piece> pieces = AllPieces();
        for (Piece& p : pieces) {
            if (p.n > 100 && p.n <= 125) p.category = "Tile";
            if (p.n > 200 && p.n <= 225) p.category = "Picture";
        }
        return pieces;
    }
    void BeginScene() {
        BeginBoard(DefaultRows(), SceneTiles());
        StartMahjong();
    }
    // Calls RegisterAcceptedMessages itself before attaching, then attaches the listener ahead of
    // the entity's other ports.
    static RefPtr<CommandListener> Listen(const std::string& entityName) {
        RefPtr<CommandListener> listener = CommandListener::Create();
        listener->name = entityName;
        listener->RegisterAcceptedMessages();
        Named(entityName)->GetDispatcher()->AttachPortFirst(listener.Cast<Messaging::Port>());
        return listener;
    }
    // Detaches the same listener object that Listen attached.
    static void StopListening(const std::string& entityName, const RefPtr<CommandListener>& listener) {
        Named(entityName)->GetDispatcher()->RemovePort(listener.Cast<Messaging::Port>());
    }
    /// Whether 13 and 22 (no pair) are face up (picture shown, tile disabled) or face down.
    static void ExpectFaceUp(bool up) {
        for (const char* n : {"13", "22"}) {
            EXPECT_EQ(Visible(std::string(n) + "pictogram"), up) << n;
            EXPECT_EQ(Enabled(std::string(n) + "normal"), !up) << n;
        }
    }
    // 13 and 22 are no pair: both turn up at once and go back down after 0.9 s.
    void MismatchRound() {
        ClickTile(13);
        ClickTile(22);
        ExpectFaceUp(true);
        Steps(3, 0.3);
        ExpectFaceUp(false);
    }
};

TEST_F(MahjongSceneTilesTest, TilesTurnThroughTheirPropertiesAndAReceiverAttachedSinceHearsEveryCommand) {
    BeginScene();
    MismatchRound();  // the properties alone: no message
    // Receivers attached after the game went straight to the properties hear every command
    // again, and the properties still carry them out.
    RefPtr<CommandListener> picture = Listen("13pictogram");
    RefPtr<CommandListener> tile = Listen("13normal");
    MismatchRound();
    // Show on the first click and hide when the mismatch resolves, in that order.
    EXPECT_EQ(picture->heard, (std::vector<std::string>{"13pictogram: show", "13pictogram: hide"}));
    EXPECT_EQ(tile->heard, (std::vector<std::string>{"13normal: enable off", "13normal: enable on"}));
    // Gone again: they hear nothing more, and the tiles still turn.
    StopListening("13pictogram", picture);
    StopListening("13normal", tile);
    MismatchRound();
    // The counts stay at two: the detached listeners heard nothing in the third round.
    EXPECT_EQ(picture->heard.size(), 2u);
    EXPECT_EQ(tile->heard.size(), 2u);
}

TEST_F(MahjongSceneTilesTest, TheDirectPathStandsBackForOtherReceiversAndForAGameOrViewThatWantsTheEnable) {
    BeginScene();
    Game::Entity* tile = Named("13normal").Get();
    Game::Entity* picture = Named("13pictogram").Get();
    // True from Show or Enable means the change was made directly; false leaves sending the
    // message to the caller.
    DirectShowEnable commands;
    EXPECT_TRUE(commands.Enable(tile, false));
    EXPECT_FALSE(Enabled("13normal"));
    EXPECT_TRUE(commands.Show(picture, true));
    EXPECT_TRUE(Visible("13pictogram"));
    // The one object serves another entity: its receivers are found anew.
    EXPECT_TRUE(commands.Enable(Named("22normal").Get(), false));
    EXPECT_FALSE(Enabled("22normal"));
    // The item property hands the enable on to the mini-games while one takes it; the
    // input property to the interface while a view does.
    for (auto change : {&Game::EntityEnableInterest::ChangeGames, &Game::EntityEnableInterest::ChangeViews}) {
        // Raises the interest count; change(-1) below lowers it back before the next function.
        change(1);
        EXPECT_FALSE(commands.Enable(tile, true));
        EXPECT_FALSE(Enabled("13normal")) << "nothing done: the caller sends the message";
        change(-1);
    }
    EXPECT_TRUE(commands.Enable(tile, true));
    EXPECT_TRUE(Enabled("13normal"));
    // Another receiver of show and hide: the caller sends them.
    RefPtr<CommandListener> listener = Listen("13pictogram");
    EXPECT_FALSE(commands.Show(picture, false));
    EXPECT_TRUE(Visible("13pictogram"));
    // An entity without the scene's properties (the probe's pieces).
    EXPECT_FALSE(commands.Show(Named("button_1").Get(), false));
    // Neither call acts on an entity without the scene's properties.
    EXPECT_FALSE(commands.Enable(Named("button_1").Get(), false));
}

TEST_F(MahjongSceneTilesTest, TilesThatLeftTheSceneAreFoundAgainWithTheirNewProperties) {
    BeginScene();
    MismatchRound();
    SwitchNowTo("B");
    SwitchNowTo("A");
    // The reloaded tiles turn up and down again through their new properties.
    MismatchRound();
    // A pair pending while the level is left and entered again still vanishes after its pause.
    ClickTile(13);
    ClickTile(7);
    SwitchNowTo("B");
    SwitchNowTo("A");
    Steps(3, 0.3);
    EXPECT_EQ(Game()->GetPairsFound(), 1);
    for (const char* n : {"13", "7"}) {
        EXPECT_FALSE(Visible(std::string(n) + "normal")) << n;
        EXPECT_FALSE(Enabled(std::string(n) + "normal")) << n;
        EXPECT_FALSE(Visible(std::string(n) + "pictogram")) << n;
    }
    // The resolved pair clears the first tile too.
    EXPECT_EQ(Game()->GetFirstTile(), "");
}

// --- Sequence ---------------------------------------------------------------------------------

class SequenceTest : public BoardWorld {
protected:
    // 1/64 s is exact in binary, so frame sums are exact: 147 frames are 2.296875 s.
    static constexpr double kFrame = 1.0 / 64.0;
    Sequence* Game() { return static_cast<Sequence*>(manager->FindGame("sequence").Get()); }
    void StartSequence() {
        manager->StartGame("sequence");
        ASSERT_EQ(Game()->GetState(), MiniGame::Running);
    }
    // Rounds to a whole number of frames: Run(1.0) is 64 frames and Run(0.21875) is 14.
    void Run(double seconds) { Steps(int(seconds / kFrame + 0.5), kFrame); }
    void RunReplayOut() {
        // At most 2000 frames (31.25 s) before the assertion fails.
        for (int i = 0; i < 2000 && Game()->IsReplaying(); i++) Step(kFrame);
        ASSERT_FALSE(Game()->IsReplaying());
    }
    /// Clicks the whole sequence in order.
    void Repeat() {
        // Copied first, because the last correct click can replace the sequence while it is being
        // clicked.
        const std::vector<int> crystals(Game()->GetSequence().begin(), Game()->GetSequence().end());
        for (int c : crystals) Click(ButtonOf(c));
    }
    int WrongCrystal() const {
        const int right = static_cast<Sequence*>(manager->FindGame("sequence").Get())->GetSequence()[0];
        // The crystal after the first one, with 7 wrapping to 1, so it differs from the first
        // crystal. It goes through manager because this method is const and Game() is not.
        return right == 7 ? 1 : right + 1;
    }
};

TEST_F(SequenceTest, TheReplayLeadsInThenLightsEachCrystalForASecond) {
    BeginBoard();
    StartSequence();
    // Starting plays one sound before any crystal lights.
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"minigame_win"}));
    ASSERT_EQ(Game()->GetSequence().Size(), 1);
    const std::string lit = "active_" + std::to_string(Game()->GetSequence()[0]);
    Steps(147, kFrame);  // 2.296875 s
    EXPECT_FALSE(Visible(lit));
    Step(kFrame);  // 2.3125 s: the first crystal lights
    EXPECT_TRUE(Visible(lit));
    EXPECT_EQ(Sounds().back(), "mg2_crystal_activated");
    // The sequence is still length 1 afterwards: the click did not count.
    Click(ButtonOf(Game()->GetSequence()[0]));  // during the replay: ignored
    EXPECT_EQ(Game()->GetSequence().Size(), 1);
    Run(1.0);
    // 64 frames after lighting, the crystal is dark again.
    EXPECT_FALSE(Visible(lit));
    EXPECT_TRUE(Game()->IsReplaying());
    Steps(19, kFrame);  // 1.296875 s after the light: still the replay
    EXPECT_TRUE(Game()->IsReplaying());
    Step(kFrame);
    // The replay ends 84 frames (1.3125 s) after the light.
    EXPECT_FALSE(Game()->IsReplaying());
}

TEST_F(SequenceTest, RepeatingLightsTheProgressPairsAndTheFourthSequenceWinsAndIsSaved) {
    BeginBoard();
    StartSequence();
    for (int length = 1; length <= 4; length++) {
        SCOPED_TRACE(length);
        RunReplayOut();
        ASSERT_EQ(Game()->GetSequence().Size(), length);
        ClearLogs();
        Repeat();
        if (length < 4) {
            // For a sequence of length L: L - 1 activations, then the global, win and activated
            // sounds on the last click.
            std::vector<std::string> expected(length - 1, "mg2_crystal_activated");
            for (const char* s : {"mg2_crystal_global", "minigame_win", "mg2_crystal_activated"}) expected.push_back(s);
            EXPECT_EQ(Sounds(), expected);
            // Progress lights come in pairs from both ends: after length 2, light_2 and light_6.
            EXPECT_TRUE(Visible("light_" + std::to_string(length)));
            EXPECT_TRUE(Visible("light_" + std::to_string(8 - length)));
            EXPECT_EQ(Game()->GetSequenceLength(), length + 1);
        } else {
            const std::vector<std::string> sounds = Sounds();
            ASSERT_GE(sounds.size(), 3u);
            // The fourth sequence ends with the global, activated and win sounds, in that order.
            EXPECT_EQ(std::vector<std::string>(sounds.end() - 3, sounds.end()),
                      (std::vector<std::string>{"mg2_crystal_global", "mg2_crystal_activated", "minigame_win"}));
            EXPECT_TRUE(Logged("light_4: show"));
        }
    }
    EXPECT_TRUE(Game()->IsWon());
    EXPECT_EQ(Game()->GetState(), MiniGame::Completed);
    EXPECT_FALSE(Visible("light_1"));  // every crystal and light hidden at the end
    // The win is kept with the world: saved at the next save, wherever the player is.
    SwitchNowTo("B");
    EXPECT_EQ(MiniGamesTest::StoredRow(502), "sequence|completed|");
    // The completed state survives a reload of level A.
    Reload("A");
    EXPECT_EQ(Game()->GetState(), MiniGame::Completed);
}

TEST_F(SequenceTest, AWrongClickFlashesTheWarningThenPlaysANewSequenceOfTheSameLength) {
    BeginBoard();
    StartSequence();
    RunReplayOut();
    ClearLogs();
    // Clicks a crystal other than the first of the sequence.
    Click(ButtonOf(WrongCrystal()));
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"mg2_crystal_wrong", "mg2_crystal_activated"}));
    EXPECT_EQ(Game()->GetWrongPhase(), 1);
    // The warning shows on the two end crystals in the first phase.
    EXPECT_TRUE(Visible("wrong_1") && Visible("wrong_7"));
    struct Phase {
        double after;
        int phase;
        bool shown;
    };
    // The flash phases follow each other after 0.625 s, 0.84375 s and 1.453125 s in all, hiding,
    // showing and hiding the warning.
    for (const Phase& p : {Phase{0.625, 2, false}, Phase{0.21875, 3, true}, Phase{0.609375, 4, false}}) {
        Run(p.after);
        EXPECT_EQ(Game()->GetWrongPhase(), p.phase);
        EXPECT_EQ(Visible("wrong_4"), p.shown);
    }
    // The right crystal still counts during the flash.
    ClearLogs();
    // The first crystal of the sequence, clicked while the warning still flashes.
    Click(ButtonOf(Game()->GetSequence()[0]));
    EXPECT_EQ(Game()->GetSequenceLength(), 2);
    // Half a second later the flash is over and a two-crystal replay is running.
    Run(0.5);
    EXPECT_EQ(Game()->GetWrongPhase(), 0);
    EXPECT_EQ(Game()->GetSequence().Size(), 2);
    EXPECT_TRUE(Game()->IsReplaying());
}

TEST_F(SequenceTest, LeavingTheLevelHidesEverythingAndComingBackReplaysAndRelightsTheProgress) {
    BeginBoard();
    StartSequence();
    RunReplayOut();
    Repeat();
    // After one correct round the sequence has length 2.
    RunReplayOut();
    SwitchNowTo("B");
    SwitchNowTo("A");
    // Coming back restarts the replay of the current sequence.
    EXPECT_TRUE(Game()->IsReplaying());
    EXPECT_EQ(Game()->GetSequence().Size(), 2);
    // The progress of one completed round (light_1 and light_7) is lit again, and no more.
    EXPECT_TRUE(Visible("light_1"));
    EXPECT_TRUE(Visible("light_7"));
    EXPECT_FALSE(Visible("light_2"));
}

TEST_F(SequenceTest, EveryCrystalDrawnLiesBetweenOneAndSevenAndTheSequencesRepeatPerRun) {
    BeginBoard();
    StartSequence();
    std::vector<int> first;
    // 200 draws check the range; each Save and OnLevelLoaded pair here yields the next first
    // crystal.
    for (int i = 0; i < 200; i++) {
        const int c = Game()->GetSequence()[0];
        ASSERT_GE(c, 1);
        ASSERT_LE(c, 7);
        if (i < 5) first.push_back(c);
        Game()->Save();
        Game()->OnLevelLoaded();
    }
    // Reseeding with the BeginBoard seed repeats the same run of draws.
    MiniGameRandom::Seed(1);
    std::vector<int> again;
    for (int i = 0; i < 5; i++) {
        Game()->Save();
        Game()->OnLevelLoaded();
        again.push_back(Game()->GetSequence()[0]);
    }
    // The first sequence of a run is drawn from the same seed.
    EXPECT_EQ(first, again);
}

TEST_F(SequenceTest, SkipFinishesAtOnceAndDamagedRowsStayHarmless) {
    BeginBoard();
    StartSequence();
    Skip();
    EXPECT_EQ(Game()->GetState(), MiniGame::Completed);
    // Skip also announces the finish to the interface.
    EXPECT_TRUE(Logged("FakeInterface: MiniGameFinished"));
    Stop();
    // Items with a piece that names no entity, and a damaged status.
    const std::string warnings = CapturedWarnings([&] {
        // Status "Running" in mixed case reads as not started; the Items list only the seven
        // buttons plus a piece that does not parse and a guid with no entity.
        BeginBoard({{502, "sequence", "notstandart", "Running", Refs(301, 7) + ";bad;" + E(998)}});
        EXPECT_EQ(Game()->GetState(), MiniGame::NotStarted);
        StartSequence();
        RunReplayOut();
        // The game still plays with only the buttons: one correct round brings the length to 2.
        Repeat();
    });
    EXPECT_EQ(Game()->GetSequenceLength(), 2);
    EXPECT_NE(warnings.find("no entity " + E(998)), std::string::npos) << warnings;
}

// --- Clock ------------------------------------------------------------------------------------

class ClockTest : public BoardWorld {
protected:
    // 1/64 s frames, as in the Sequence tests, keep game-time sums exact.
    static constexpr double kFrame = 1.0 / 64.0;
    Clock* Game() { return static_cast<Clock*>(manager->FindGame("clock").Get()); }
    void StartClock() {
        manager->StartGame("clock");
        ASSERT_EQ(Game()->GetState(), MiniGame::Running);
    }
    /// Runs frames until the rotation points at the position; false after two turns.
    bool TurnTo(const RefPtr<Q2DGraphicsFeature::Rotate>& (Clock::*rotation)() const, int position) {
        for (int i = 0; i < 1000; i++) {
            const RefPtr<Q2DGraphicsFeature::Rotate>& r = (Game()->*rotation)();
            if (r.IsValid() && r->elapsed < r->time && Clock::HandPosition(*r) == position) return true;
            Step(kFrame);
        }
        return false;
    }
    /// Puts number n on its own hour: picks the number standing at n's place, then the one
    /// at n, and runs the exchange's test.
    void Fix(int n) {
        // Number n stands at hour placement[n - 1]; the test below logs number n at hour mark
        // placement[n - 1].
        const int from = Game()->GetPlacement()[n - 1];
        // The minute hand on that hour picks number n with the first click.
        ASSERT_TRUE(TurnTo(&Clock::GetMinuteRotation, from));
        Click(kEquad);
        ASSERT_NE(Game()->GetPickedIndex(), -1);
        // The hour hand on hour n chooses the number's target.
        ASSERT_TRUE(TurnTo(&Clock::GetHourRotation, n));
        Click(kEquad);
        // 14 frames (0.21875 s) cover the 13 frames after which the exchange's glow goes off, as
        // the exchange test shows.
        Steps(14, kFrame);
    }
};

TEST(ClockHands, PositionsAreRoundedFromSixteenDegreesPastAnHour) {
    struct Case {
        float start, elapsed;
        int position;
    };
    // The cases expect the start angle plus elapsed / time of the 360-degree turn: 0 + 1.5 / 6 ×
    // 360 = 90 reads as 3, and 720 + 3 / 6 × 360 = 900 reads as 6. 15 degrees still reads as 12
    // and 16 as 1.
    for (const Case& c : {Case{15, 0, 12}, Case{16, 0, 1}, Case{345, 0, 11}, Case{346, 0, 12}, Case{0, 0, 12},
                          Case{360, 0, 12}, Case{0, 1.5f, 3}, Case{700, 0, 11}, Case{720, 3.0f, 6}}) {
        RefPtr<Q2DGraphicsFeature::Rotate> r = Q2DGraphicsFeature::Rotate::Create();
        r->angle = 360.0f;
        r->time = 6.0f;
        r->elapsed = c.elapsed;
        r->startAngle = c.start;
        EXPECT_EQ(Clock::HandPosition(*r), c.position) << c.start << " + " << c.elapsed;
    }
}

TEST_F(ClockTest, StartShufflesTheNumbersOntoTheHoursAndTurnsTheMinuteHand) {
    BeginBoard();
    StartClock();
    std::vector<int> placement(Game()->GetPlacement().begin(), Game()->GetPlacement().end());
    std::vector<int> sorted = placement;
    std::sort(sorted.begin(), sorted.end());
    // The placement is a permutation of 1 to 12.
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    for (int n = 1; n <= 12; n++) {
        // On the hour mark of its place (at 100 * p, 50) plus (25, 10).
        EXPECT_TRUE(Logged("number_" + std::to_string(n) + ": move " + std::to_string(100 * placement[n - 1] + 25) + ",60")) << n;
        EXPECT_TRUE(Visible("number_" + std::to_string(n)));
        EXPECT_FALSE(Visible("glow_" + std::to_string(n)));
    }
    ASSERT_TRUE(Game()->GetMinuteRotation().IsValid());
    // The first turn takes 6 s around a pivot at y 240.
    EXPECT_FLOAT_EQ(Game()->GetMinuteRotation()->time, 6.0f);
    EXPECT_TRUE(Game()->GetMinuteRotation()->usePivot);
    EXPECT_FLOAT_EQ(Game()->GetMinuteRotation()->pivot.y(), 240.0f);
    // The hour hand does not turn until a number is picked.
    EXPECT_FALSE(Game()->GetHourRotation().IsValid());
    // The hand turns round and round, each turn under an id of its own.
    const Guid firstTurn = Game()->GetMinuteRotation()->animationId;
    EXPECT_TRUE(firstTurn.IsValid());
    // Three frames past one full 6 s turn, a new turn has begun from the end angle of the last.
    Steps(int(6.0 / kFrame) + 3, kFrame);
    EXPECT_LT(Game()->GetMinuteRotation()->elapsed, 1.0f);
    EXPECT_GE(Game()->GetMinuteRotation()->startAngle, 359.0f);
    EXPECT_NE(Game()->GetMinuteRotation()->animationId, firstTurn);
}

TEST_F(ClockTest, TwoClicksExchangeTwoNumbersAndAClickOnTheFirstsPlaceIsIgnored) {
    BeginBoard();
    StartClock();
    const std::vector<int> before(Game()->GetPlacement().begin(), Game()->GetPlacement().end());
    // With the minute hand on hour 3, the click picks the number standing there.
    ASSERT_TRUE(TurnTo(&Clock::GetMinuteRotation, 3));
    ClearLogs();
    Click(kEquad);
    const int picked = Game()->GetPickedIndex();
    EXPECT_EQ(before[picked], 3);
    EXPECT_TRUE(Visible("glow_3"));
    // The pick plays its sound, followed by two stops.
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"mg3_pick", "stop", "stop"}));
    ASSERT_TRUE(Game()->GetHourRotation().IsValid());
    ASSERT_TRUE(TurnTo(&Clock::GetHourRotation, 3));
    // The existing comment applies; the picked index stays the same.
    Click(kEquad);  // the first number's own place: the hour hand turns on
    EXPECT_EQ(Game()->GetPickedIndex(), picked);
    // The hour hand keeps advancing within its turn.
    Step(kFrame);
    EXPECT_GT(Game()->GetHourRotation()->elapsed, 0.0f);
    EXPECT_LT(Game()->GetHourRotation()->elapsed, Game()->GetHourRotation()->time);
    ASSERT_TRUE(TurnTo(&Clock::GetHourRotation, 7));
    ClearLogs();
    Click(kEquad);
    const int target = int(std::find(before.begin(), before.end(), 7) - before.begin());
    // The two numbers swap hours: the picked one goes to 7 and the one from 7 goes to 3.
    EXPECT_EQ(Game()->GetPlacement()[picked], 7);
    EXPECT_EQ(Game()->GetPlacement()[target], 3);
    // Hour 7's mark is at 700, 50, so the number moves to 725, 60; hour 3's to 325, 60.
    EXPECT_TRUE(Logged("number_" + std::to_string(picked + 1) + ": move 725,60"));
    EXPECT_TRUE(Logged("number_" + std::to_string(target + 1) + ": move 325,60"));
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"stop", "mg3_pick", "clock_switch"}));
    Click(kEquad);  // while the numbers move: nothing to pick
    EXPECT_EQ(Game()->GetPickedIndex(), -1);
    Steps(12, kFrame);
    // Twelve frames are 0.1875 s; the thirteenth, at 0.203125 s, hides it.
    EXPECT_TRUE(Visible("glow_7"));  // 0.1875 s: not yet tested
    Step(kFrame);
    EXPECT_FALSE(Visible("glow_7"));
    EXPECT_FALSE(Visible("glow_3"));
    // The minute hand is turning again after the exchange.
    EXPECT_LT(Game()->GetMinuteRotation()->elapsed, Game()->GetMinuteRotation()->time);
}

TEST_F(ClockTest, SolvingThePuzzleCompletesItAndEveryRightNumberSpeedsTheHands) {
    BeginBoard();
    StartClock();
    // The loop ends early once the game stops running, since one exchange can put two numbers
    // right.
    for (int n = 1; n <= 12 && Game()->GetState() == MiniGame::Running; n++) {
        if (Game()->GetPlacement()[n - 1] == n) continue;
        int right = 0;
        for (int i = 0; i < 12; i++) right += Game()->GetPlacement()[i] == i + 1;
        // Each right number takes 0.2 s off a 6 s turn: three right numbers give 5.4 s.
        EXPECT_FLOAT_EQ(Game()->HandTurnTime(), 6.0f - 0.2f * float(right));
        Fix(n);
    }
    EXPECT_TRUE(Game()->IsSolved());
    EXPECT_EQ(Game()->GetState(), MiniGame::Completed);
    EXPECT_TRUE(Logged("FakeInterface: MiniGameFinished"));
    manager->OnSave();
    EXPECT_EQ(MiniGamesTest::StoredRow(503), "clock|completed|");
}

TEST_F(ClockTest, TheTickPlaysAtTheFirstFrameThenEveryFourSecondsOfGameTime) {
    BeginBoard();
    // The tick timer is preset before the start; the first frame still plays exactly one tick.
    Clock::TickTimer() = 4.5f;
    StartClock();
    auto ticks = [] {
        const std::vector<std::string> sounds = Sounds();
        return std::count(sounds.begin(), sounds.end(), "mg3_arrow_move");
    };
    ClearLogs();
    Step(kFrame);
    EXPECT_EQ(ticks(), 1);
    // 255 more frames make 3.984375 s after the first tick, so no second tick yet.
    Steps(255, kFrame);  // 3.98 s
    EXPECT_EQ(ticks(), 1);
    Step(kFrame);
    // The 256th frame, 4 s after the first, plays the second tick.
    EXPECT_EQ(ticks(), 2);
    GameTimeSource::Instance()->Pause();
    Steps(600, kFrame);
    EXPECT_EQ(ticks(), 2);
    // Restores the running game time for what follows.
    GameTimeSource::Instance()->Continue();
}

TEST_F(ClockTest, LeavingStopsTheHandsAndComingBackPutsTheNumbersBackAndTurnsTheMinuteHand) {
    BeginBoard();
    StartClock();
    const std::vector<int> before(Game()->GetPlacement().begin(), Game()->GetPlacement().end());
    Steps(30, kFrame);
    const RefPtr<Q2DGraphicsFeature::Rotate> turning = Game()->GetMinuteRotation();
    SwitchNowTo("B");
    // The turn left behind reads an elapsed of 10, above its 6 s time.
    EXPECT_FLOAT_EQ(turning->elapsed, 10.0f);
    ClearLogs();
    SwitchNowTo("A");
    EXPECT_EQ(std::vector<int>(Game()->GetPlacement().begin(), Game()->GetPlacement().end()), before);
    // The numbers are placed on their marks again on entry, for example number 1 at its recorded
    // hour.
    EXPECT_TRUE(Logged("number_1: move " + std::to_string(100 * before[0] + 25) + ",60"));
    ASSERT_TRUE(Game()->GetMinuteRotation().IsValid());
    // A new rotation object starts from zero.
    EXPECT_NE(Game()->GetMinuteRotation(), turning);
    EXPECT_FLOAT_EQ(Game()->GetMinuteRotation()->elapsed, 0.0f);
}

TEST_F(ClockTest, SkipCompletesAndAMissingPieceKeepsTheGameUnstarted) {
    BeginBoard();
    StartClock();
    const std::vector<int> shuffled(Game()->GetPlacement().begin(), Game()->GetPlacement().end());
    // Only the log is cleared, so the check below covers moves made by Skip alone.
    Log().clear();
    Skip();
    EXPECT_EQ(Game()->GetState(), MiniGame::Completed);
    // Finished as it stood: no number moves, the arrangement is the shuffled one.
    EXPECT_EQ(std::vector<int>(Game()->GetPlacement().begin(), Game()->GetPlacement().end()), shuffled);
    std::vector<std::string> moves;
    for (const std::string& entry : Log()) {
        if (entry.find(": move") != std::string::npos) moves.push_back(entry);
    }
    // The streamed message is evaluated only when the check fails, that is, when moves is not
    // empty.
    EXPECT_TRUE(moves.empty()) << moves.front();
    manager->OnSave();
    EXPECT_EQ(MiniGamesTest::StoredRow(503), "clock|completed|");
    Stop();

    // Removes the glow of hour 5, one of the pieces the clock needs.
    std::vector<Piece> pieces = AllPieces();
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(), [](const Piece& p) { return p.name == "glow_5"; }),
                 pieces.end());
    const std::string warnings = CapturedWarnings([&] {
        BeginBoard(DefaultRows(), pieces);
        manager->StartGame("clock");
    });
    EXPECT_EQ(Game()->GetState(), MiniGame::NotStarted);
    EXPECT_NE(warnings.find("no entity 'glow_5'"), std::string::npos) << warnings;
    // With no arrangement and no hands, a click leaves no pick.
    Click(kEquad);  // no arrangement, no hands: nothing happens
    EXPECT_EQ(Game()->GetPickedIndex(), -1);
}

}  // namespace BoardTest
