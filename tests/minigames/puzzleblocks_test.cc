// The block games on a real world (made with the sqlite3 tool, models written by the model
// tool's writer, the real configuration manager reading a written file): the sliding and
// light puzzle blocks (settings, the board and its shuffle, clicks, the arrival and win
// sequence at fixed frame times, saves) and the lock of dials (start positions, turns,
// its ItemsState text and damaged ones, the win saved with the world, skip).

#include <algorithm>
#include <set>

#include "coreui/canvas.h"
#include "coreui/uievent.h"
#include "game/gametimesource.h"
#include "game/messages/q2dgamefeature/minigamefinished.h"
#include "game/messages/q2dgamefeature/skipclicked.h"
#include "game/messages/q2dgamefeature/starteffect.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "managers/configmanager.h"
#include "minigames/lightpuzzleblocks.h"
#include "minigames/lock.h"
#include "minigames/minigamerandom.h"
#include "minigames/puzzleblocks.h"
#include "script/partners/playscreenpartner.h"
#include "tests/minigames/minigamesworld.h"
#include "tools/qmdl/qmdlwriter.h"

namespace MiniGamesTest {

/// The sound manager as the games reach it: logs "effect <name>".
class EffectRecorder : public Game::Manager {
    VANTRIS_DECLARE_CLASS(EffectRecorder)
public:
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        if (msg->CheckId(Q2DGameFeature::StartEffect::Id)) {
            Log().push_back(std::string("effect ") + static_cast<Q2DGameFeature::StartEffect*>(msg.Get())->name.AsCharPtr());
        }
    }
};

/// The play screen as the lock reaches it: one "buttons" window with a canvas.
class FakePlayScreen : public Core::RefCounted, public Script::PlayScreenPartner {
    VANTRIS_DECLARE_CLASS(FakePlayScreen)
public:
    FakePlayScreen() {
        window = CoreUI::Window::Create();
        RefPtr<CoreUI::Canvas> canvas = CoreUI::Canvas::Create();
        canvas->SetWindow(window);
        window->SetCanvas(canvas);
    }
    RefPtr<Script::ScreenElement> FindViewElement(const String&, const String&) override { return {}; }
    RefPtr<Core::RefCounted> NextViewWindow(const String& viewName) override {
        return viewName == "buttons" ? RefPtr<Core::RefCounted>(window.Get()) : RefPtr<Core::RefCounted>();
    }
    RefPtr<CoreUI::Window> window;
};

}  // namespace MiniGamesTest

VANTRIS_IMPLEMENT_CLASS(MiniGamesTest::EffectRecorder, "TMER", Game::Manager)
VANTRIS_IMPLEMENT_CLASS(MiniGamesTest::FakePlayScreen, "TMFP", Core::RefCounted)

namespace MiniGamesTest {
namespace {

// Entities of level A: the puzzle's template and two in-place pictures, and two dials.
constexpr int Template = 30, Placed0 = 31, Placed5 = 32, DialA = 41, DialB = 42;

std::string Model(float x, float y, float w, float h, const char* texture) {
    const float points[4][3] = {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}};
    const float uvs[4][2] = {{0, 0}, {0.5f, 0}, {0.5f, 0.75f}, {0, 0.75f}};
    return Qmdl::Writer().Header().NodeBegin("m").Colour(1, 1, 1, 1).Points(points).Uvs(uvs).Texture(texture).Position(x, y).NodeEnd().Bytes();
}

/// A Transform blob with the translation (x, y, z).
std::string TransformBlob(float x, float y, float z) {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    std::string text = "X'";
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(m);
    char hex[3];
    for (size_t i = 0; i < sizeof m; i++) {
        std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
        text += hex;
    }
    return text + "'";
}
std::string SizeBlob(float w, float h) {
    float v[4] = {w, h, 0, 0};
    std::string text = "X'";
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(v);
    char hex[3];
    for (size_t i = 0; i < sizeof v; i++) {
        std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
        text += hex;
    }
    return text + "'";
}

std::string Text(const String& text) { return text.AsCharPtr(); }

std::vector<int> Vec(const Array<int32_t>& values) {
    std::vector<int> out;
    for (int32_t i = 0; i < values.Size(); i++) out.push_back(values[i]);
    return out;
}

struct Row {
    int guid;
    std::string name;
    std::string type;
    std::string status;
    std::string items;
    std::string itemsState;
};

class BlocksTest : public MiniGamesWorld {
protected:
    /// The world with these game rows (all on level A) and, when not empty, the
    /// configuration section "puzzleblocks" of these attribute lines.
    void BeginBlocks(const std::vector<Row>& rows, const std::string& section = "", bool withTemplate = true) {
        std::string sql =
            "CREATE TABLE _Instance_Piece (Guid BLOB PRIMARY KEY, _Level TEXT, Id TEXT, Name TEXT, Q2DVisible INTEGER,"
            " Q2DEnabled INTEGER, Q2DGraphics TEXT, Transform BLOB, NormalSize BLOB);\n"
            "CREATE TABLE _Instance_MiniGame (Guid BLOB PRIMARY KEY, Name TEXT, GameType TEXT, GameStatus TEXT,"
            " GameLevel TEXT, NormalName TEXT, Text TEXT, Items TEXT, ItemsState TEXT);\n";
        auto piece = [&](int n, const char* id, int visible, const char* model, float x, float y) {
            sql += "INSERT INTO _Instance_Piece VALUES (" + Blob(E(n)) + ", 'A', " + Quote(id) + ", " + Quote(id) + ", " +
                   std::to_string(visible) + ", 1, " + Quote(model) + ", " + TransformBlob(x, y, 50) + ", " + SizeBlob(64, 64) + ");\n";
        };
        if (withTemplate) piece(Template, "template", 1, "tmpl", 0, 0);
        piece(Placed0, "puzzle_1_1", 0, "", 0, 0);
        piece(Placed5, "puzzle_2_2", 0, "", 0, 0);
        piece(DialA, "dial_a", 1, "dial", 100, 200);
        piece(DialB, "dial_b", 1, "dial", 300, 200);
        for (const Row& r : rows) {
            sql += "INSERT INTO _Instance_MiniGame VALUES (" + Blob(G(r.guid)) + ", " + Quote(r.name) + ", " + Quote(r.type) +
                   ", " + Quote(r.status) + ", 'A', '', '', " + Quote(r.items) + ", " + Quote(r.itemsState) + ");\n";
        }
        extraBlueprints = "  <Entity type=\"Piece\" cppclass=\"Entity\"><Property type=\"MiniGamesTest::PieceProperty\"/></Entity>\n";
        std::filesystem::create_directories(home_ + "/export/db");
        std::filesystem::remove(home_ + "/export/db/static.db4");
        std::filesystem::remove(home_ + "/export/db/game.db4");
        std::filesystem::remove_all(data_ + "/Tamblix");
        ASSERT_EQ(DbTest::Sqlite(home_ + "/export/db/static.db4",
                                 ScriptTest::StaticSql() + "INSERT INTO _Categories VALUES ('Piece', 0, 0, '', '_Instance_Piece');\n"),
                  "");
        ASSERT_EQ(DbTest::Sqlite(home_ + "/export/db/game.db4", ScriptTest::GameSql() + sql), "");
        TestSupport::WriteBytes(home_ + "/export_win32/system/blueprints.xml", ScriptTest::Blueprints(extraBlueprints));
        // The template: 300 x 300 at (100, 60); a dial: 64 x 64 at (100, 200).
        TestSupport::WriteBytes(home_ + "/export_win32/q2dmodels/levels/tmpl.qmdl", Model(100, 60, 300, 300, "scene/tmpl"));
        TestSupport::WriteBytes(home_ + "/export_win32/q2dmodels/levels/dial.qmdl", Model(100, 200, 64, 64, "scene/dial"));
        configText = "<?xml version=\"1.0\"?>\n<Config>\n";
        if (!section.empty()) configText += "<section title=\"puzzleblocks\">\n" + section + "</section>\n";
        configText += "</Config>\n";
        TestSupport::WriteBytes(home_ + "/export/config.xml", configText);
        Launch();
        AttachBlockManagers();
        ASSERT_TRUE(baseUnit_->NewGame("A"));
    }
    void AttachBlockManagers() {
        config = ConfigManager::Create();
        partnerUnit_->AttachManager(config.Get());
        AttachManagers();
        effects = EffectRecorder::Create();
        Script::Partners::RegisterService("SoundManager", effects.Get());
        playScreen = FakePlayScreen::Create();
        Script::Partners::RegisterService("QuarvelWorldPlayScreenView", playScreen.Get());
    }
    void ReloadBlocks() {
        Stop();
        Launch();
        AttachBlockManagers();
        ASSERT_TRUE(baseUnit_->LoadProfileWorld());
        baseUnit_->SetLevelToSwitch("A");
        SwitchNow();
    }
    void TearDown() override {
        Script::Partners::UnregisterService("QuarvelWorldPlayScreenView");
        MiniGamesWorld::TearDown();
        config = nullptr;
        effects = nullptr;
        playScreen = nullptr;
    }

    PuzzleBlocksBase* Puzzle(const char* gameName = "puzzleBlocksBase") const {
        return static_cast<PuzzleBlocksBase*>(manager->FindGame(gameName).Get());
    }
    Lock* TheLock() const { return static_cast<Lock*>(manager->FindGame("lock").Get()); }

    /// One frame of 0.1 s: the game time, the puzzle window's elements, the manager.
    void Step(PuzzleBlocksBase* game, double seconds = 0.1) {
        GameTimeSource::Instance()->UpdateTime(seconds, ++frameId_);
        // The pieces as the window's canvas updates them while the game has the focus.
        for (int32_t i = 0; i < game->GetPieces().Size(); i++) game->GetPieces()[i]->Update();
        manager->OnFrame();
    }
    void StepUntilIdle(PuzzleBlocksBase* game) {
        // A piece counts as moving until its element drops the animator.
        Step(game);
        for (int i = 0; i < 200 && !game->AllPiecesIdle(); i++) Step(game);
        Step(game);
    }
    /// A left press on piece n's label, as its window reports it to the manager.
    void ClickPiece(PuzzleBlocksBase* game, int n, int type = CoreUI::UIEvent::ButtonDown, int button = 0) {
        RefPtr<CoreUI::UIEvent> event = CoreUI::UIEvent::Create();
        event->SetSender(game->GetPieces()[n].Cast<CoreUI::Element>());
        event->SetType(type);
        event->SetButton(button);
        Send(event.Cast<Messaging::Message>());
    }
    /// The piece that lies next to the gap in the direction, or -1.
    static int Neighbour(PuzzleBlocksBase* game, int direction) {
        const int e = game->SlotOf(game->GetEmptyPart());
        int r = e / game->GetCols(), c = e % game->GetCols();
        r += direction == 0 ? -1 : direction == 1 ? 1 : 0;
        c += direction == 2 ? -1 : direction == 3 ? 1 : 0;
        if (r < 0 || r >= game->GetRows() || c < 0 || c >= game->GetCols()) return -1;
        return game->GetBoard()[r * game->GetCols() + c];
    }
    /// Clicks the pieces that undo the shuffle, waiting for each slide.
    void Solve(PuzzleBlocksBase* game) {
        const Array<int32_t> moves = game->GetShuffleMoves();
        static constexpr int Reverse[4] = {1, 0, 3, 2};
        for (int i = moves.Size() - 1; i >= 0; i--) {
            const int piece = Neighbour(game, Reverse[moves[i]]);
            ASSERT_NE(piece, -1);
            ClickPiece(game, piece);
            StepUntilIdle(game);
            if (game->GetState() != MiniGame::Running) return;
        }
    }
    std::vector<std::string> Effects() const {
        std::vector<std::string> found;
        for (const std::string& entry : Log()) {
            if (entry.rfind("effect ", 0) == 0) found.push_back(entry);
        }
        return found;
    }

    std::string configText;
    RefPtr<ConfigManager> config;
    RefPtr<EffectRecorder> effects;
    RefPtr<FakePlayScreen> playScreen;
};

// --- the puzzle blocks ------------------------------------------------------------------------

TEST_F(BlocksTest, WithoutTheSectionEachClassHasTheDefaultBoardAndItsDrawOrder) {
    testing::internal::CaptureStderr();
    BeginBlocks({{101, "puzzleBlocksBase", "default", "notstarted", "", ""},
                 {102, "lightPuzzleBlocks", "default", "notstarted", "", ""},
                 {103, "puzzleBlocks", "default", "notstarted", "", ""}});
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find("Not Sections puzzleblocks in config file"), std::string::npos) << warnings;

    struct Case {
        const char* name;
        const Rtti* rtti;
        int32_t drawOrder;
    };
    for (const Case& c : {Case{"puzzleBlocksBase", &PuzzleBlocksBase::RTTI, 20000},
                          Case{"lightPuzzleBlocks", &LightPuzzleBlocks::RTTI, 9815}, Case{"puzzleBlocks", &PuzzleBlocks::RTTI, 9815}}) {
        SCOPED_TRACE(c.name);
        manager->StartGame(c.name);
        PuzzleBlocksBase* game = Puzzle(c.name);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->GetTypeRecord(), c.rtti);
        EXPECT_EQ(game->GetState(), MiniGame::Running);
        EXPECT_EQ(game->GetCols(), 4);
        EXPECT_EQ(game->GetRows(), 4);
        EXPECT_EQ(game->GetEmptyPart(), 15);
        EXPECT_EQ(game->GetBorder(), 1.0f);
        EXPECT_EQ(game->GetWindowName(), "puzzle");
        EXPECT_EQ(game->GetWindow()->GetTexture(), "scene/tmpl");
        ASSERT_EQ(game->GetPieces().Size(), 16);
        EXPECT_EQ(game->GetPieces()[5]->drawOrder, c.drawOrder);
        EXPECT_EQ(game->GetPieces()[5]->GetId(), "puzzle_5");
        EXPECT_EQ(game->GetHelpTexts()[5]->GetText(), "6");
        EXPECT_EQ(game->GetHelpTexts()[5]->drawOrder, PuzzleBlocksBase::HelpTextDrawOrder);
        EXPECT_FALSE(game->GetHelpTexts()[5]->GetVisibleFlag());
        EXPECT_EQ(game->GetHelpTexts()[5]->GetFontName(), "default");
        EXPECT_FALSE(game->GetPieces()[15]->GetVisibleFlag()) << "the gap";
        // Slot 5 lies in row 1, column 1 of the 300 x 300 picture at (100, 60): centre
        // (100 + 75 + 37.5, 60 + 75 + 37.5); each piece inset by 1 pixel per side.
        EXPECT_FLOAT_EQ(game->GetSlotPositions()[5].x(), 212.5f);
        EXPECT_FLOAT_EQ(game->GetSlotPositions()[5].y(), 172.5f);
        EXPECT_FLOAT_EQ(game->GetPieces()[5]->GetSize().x(), 73.0f);
    }
    EXPECT_EQ(PuzzleBlocksBase::PlacedEntityName(5), "puzzle_2_2");
    EXPECT_EQ(PuzzleBlocksBase::PlacedEntityName(15), "puzzle_4_4");
}

TEST_F(BlocksTest, TheShuffleMakesExactlyItsCountOfLegalMovesThatNeverUndoTheLastOne) {
    BeginBlocks({{101, "puzzleBlocksBase", "default", "notstarted", "", ""}});
    for (int round = 0; round < 3; round++) {
        PuzzleBlocksBase* game = Puzzle();
        if (round > 0) {
            // A fresh object each round: a game shuffles once in its life.
            manager->OnResetGame();
            manager->OnLoad();
            game = Puzzle();
        }
        manager->StartGame("puzzleBlocksBase");
        const Array<int32_t>& moves = game->GetShuffleMoves();
        ASSERT_EQ(moves.Size(), 25);
        static constexpr int Reverse[4] = {1, 0, 3, 2};
        for (int i = 1; i < moves.Size(); i++) EXPECT_NE(moves[i], Reverse[moves[i - 1]]) << "move " << i;
        // The board is a permutation, each piece's label stands at its slot's centre.
        const std::vector<int> board = Vec(game->GetBoard());
        std::set<int> seen(board.begin(), board.end());
        EXPECT_EQ(seen.size(), 16u);
        for (int s = 0; s < 16; s++) {
            EXPECT_EQ(game->GetPieces()[game->GetBoard()[s]]->GetPosition(), game->GetSlotPositions()[s]);
        }
        // The start animation replays the moves with input blocked until the pieces rest.
        EXPECT_TRUE(game->GetWindow()->IsInputBlocked());
        StepUntilIdle(game);
        EXPECT_FALSE(game->GetWindow()->IsInputBlocked());
        EXPECT_FALSE(game->IsStartAnimRunning());
    }
}

TEST_F(BlocksTest, TheStartAnimationKeepsInputBlockedUntilThePiecesHaveMoved) {
    // The level's start trigger may run after the interface has updated its windows in that
    // frame: the game's own frame then comes before the pieces' first animation step.
    BeginBlocks({{101, "puzzleBlocksBase", "default", "notstarted", "", ""}});
    PuzzleBlocksBase* game = Puzzle();
    manager->StartGame("puzzleBlocksBase");
    manager->OnFrame();
    EXPECT_TRUE(game->GetWindow()->IsInputBlocked());
    EXPECT_FALSE(game->AllPiecesIdle());
    StepUntilIdle(game);
    EXPECT_FALSE(game->GetWindow()->IsInputBlocked());
    EXPECT_TRUE(game->AllPiecesIdle());
}

struct SectionCase {
    const char* section;
    int cols, rows, empty, shuffles;
    float border;
    const char* warning;
};
const SectionCase kSectionCases[] = {
    {"<attrName type=\"int\" title=\"cols\" value=\"3\"/><attrName type=\"int\" title=\"rows\" value=\"3\"/>"
     "<attrName type=\"int\" title=\"emptypart\" value=\"8\"/><attrName type=\"int\" title=\"shuffles\" value=\"12\"/>"
     "<attrName type=\"float\" title=\"sizeboardline\" value=\"4\"/>",
     3, 3, 8, 12, 2.0f, ""},
    {"<attrName type=\"int\" title=\"cols\" value=\"0\"/>", 4, 4, 15, 25, 1.0f, "cannot be played"},
    {"<attrName type=\"int\" title=\"cols\" value=\"1\"/><attrName type=\"int\" title=\"rows\" value=\"5\"/>", 4, 4, 15,
     25, 1.0f, "cannot be played"},
    {"<attrName type=\"int\" title=\"emptypart\" value=\"16\"/>", 4, 4, 15, 25, 1.0f, "outside the board"},
    {"<attrName type=\"int\" title=\"emptypart\" value=\"-1\"/>", 4, 4, 15, 25, 1.0f, "outside the board"},
    // A value of another type reads as the manager's getter gives it (0 columns here).
    {"<attrName type=\"float\" title=\"cols\" value=\"3\"/>", 4, 4, 15, 25, 1.0f, "cannot be played"},
    // Of a key given twice the later line holds.
    {"<attrName type=\"int\" title=\"cols\" value=\"5\"/><attrName type=\"int\" title=\"cols\" value=\"3\"/>"
     "<attrName type=\"int\" title=\"rows\" value=\"3\"/><attrName type=\"int\" title=\"emptypart\" value=\"8\"/>",
     3, 3, 8, 25, 1.0f, ""},
};

class BlocksSectionTest : public BlocksTest, public testing::WithParamInterface<SectionCase> {};

TEST_P(BlocksSectionTest, TheSectionSetsTheBoardAndBadValuesAreReplaced) {
    const SectionCase& c = GetParam();
    testing::internal::CaptureStderr();
    BeginBlocks({{101, "puzzleBlocksBase", "default", "notstarted", "", ""}}, c.section);
    const std::string warnings = testing::internal::GetCapturedStderr();
    PuzzleBlocksBase* game = Puzzle();
    EXPECT_EQ(game->GetCols(), c.cols);
    EXPECT_EQ(game->GetRows(), c.rows);
    EXPECT_EQ(game->GetEmptyPart(), c.empty);
    EXPECT_EQ(game->GetShuffles(), c.shuffles);
    EXPECT_EQ(game->GetBorder(), c.border);
    if (*c.warning) {
        EXPECT_NE(warnings.find(c.warning), std::string::npos) << warnings;
    }
    manager->StartGame("puzzleBlocksBase");
    EXPECT_EQ(game->GetBoard().Size(), c.cols * c.rows);
    EXPECT_EQ(game->GetShuffleMoves().Size(), c.shuffles);
}

INSTANTIATE_TEST_SUITE_P(Sections, BlocksSectionTest, testing::ValuesIn(kSectionCases));

TEST_F(BlocksTest, ClicksSlideOnlyIdleNeighboursOfTheGapWithTheirSoundsAndArrivals) {
    // 3 x 3, gap 8, no start animation: the pieces rest at once.
    BeginBlocks({{101, "puzzleBlocksBase", "default", "notstarted", "", ""}},
                "<attrName type=\"int\" title=\"cols\" value=\"3\"/><attrName type=\"int\" title=\"rows\" value=\"3\"/>"
                "<attrName type=\"int\" title=\"emptypart\" value=\"8\"/><attrName type=\"int\" title=\"shuffles\" value=\"20\"/>"
                "<attrName type=\"bool\" title=\"startanim\" value=\"false\"/>");
    manager->StartGame("puzzleBlocksBase");
    PuzzleBlocksBase* game = Puzzle();
    EXPECT_FALSE(game->GetWindow()->IsInputBlocked());
    Step(game);

    // A piece away from the gap: the empty click, nothing moves.
    int far = -1;
    for (int n = 0; n < 8 && far == -1; n++) {
        if (!game->IsNextToEmpty(n)) far = n;
    }
    ASSERT_NE(far, -1);
    const std::vector<int> before = Vec(game->GetBoard());
    Log().clear();
    ClickPiece(game, far);
    EXPECT_EQ(Effects(), (std::vector<std::string>{"effect click_empty_2"}));
    EXPECT_EQ(Vec(game->GetBoard()), before);
    // Other buttons and event types count for nothing.
    int near = -1;
    for (int d = 0; d < 4 && near == -1; d++) near = Neighbour(game, d);
    Log().clear();
    ClickPiece(game, near, CoreUI::UIEvent::ButtonUp);
    ClickPiece(game, near, CoreUI::UIEvent::ButtonDown, CoreUI::UIEvent::RightButton);
    EXPECT_TRUE(Effects().empty());
    EXPECT_EQ(Vec(game->GetBoard()), before);

    // A neighbour slides; while it slides a second click on it does nothing at all.
    ClickPiece(game, near);
    EXPECT_NE(Vec(game->GetBoard()), before);
    EXPECT_TRUE(game->GetPieces()[near]->animator.IsValid());
    const std::vector<int> moved = Vec(game->GetBoard());
    Log().clear();
    ClickPiece(game, near);
    EXPECT_TRUE(Effects().empty());
    EXPECT_EQ(Vec(game->GetBoard()), moved);
    StepUntilIdle(game);
    EXPECT_EQ(game->GetPieces()[near]->GetPosition(), game->GetSlotPositions()[game->SlotOf(near)]);

    // Back, then solved by undoing the shuffle: only the move sounds; at the end every
    // piece is home, so both in-place pictures show.
    ClickPiece(game, near);
    StepUntilIdle(game);
    EXPECT_EQ(Vec(game->GetBoard()), before);
    Log().clear();
    Solve(game);
    EXPECT_EQ(game->GetState(), MiniGame::Completed);
    for (const std::string& e : Effects()) {
        EXPECT_TRUE(e == "effect mg1_stone_move" || e == "effect mg1_stone_right" || e == "effect minigame_win") << e;
    }
    EXPECT_NE(PieceFlags().find("puzzle_1_111"), std::string::npos) << PieceFlags();
    EXPECT_NE(PieceFlags().find("puzzle_2_211"), std::string::npos) << PieceFlags();
}

TEST_F(BlocksTest, TheSolvingMoveShowsThePictureOnceEveryPieceRestsThenTheGameIsWonAndSaved) {
    BeginBlocks({{101, "lightPuzzleBlocks", "default", "notstarted", "", ""}},
                "<attrName type=\"int\" title=\"cols\" value=\"3\"/><attrName type=\"int\" title=\"rows\" value=\"3\"/>"
                "<attrName type=\"int\" title=\"emptypart\" value=\"8\"/><attrName type=\"int\" title=\"shuffles\" value=\"9\"/>"
                "<attrName type=\"float\" title=\"startaanimmovetime\" value=\"0.2\"/>");
    manager->StartGame("lightPuzzleBlocks");
    PuzzleBlocksBase* game = Puzzle("lightPuzzleBlocks");
    EXPECT_EQ(PieceFlags().find("template1"), std::string::npos) << "hidden while played: " << PieceFlags();
    StepUntilIdle(game);
    // The skip click means nothing to this game.
    Send(RefPtr<Messaging::Message>(Q2DGameFeature::SkipClicked::Create()));
    EXPECT_EQ(game->GetState(), MiniGame::Running);

    // Undo all shuffle moves but the last, then make the solving move.
    const Array<int32_t> moves = game->GetShuffleMoves();
    static constexpr int Reverse[4] = {1, 0, 3, 2};
    for (int i = moves.Size() - 1; i >= 1; i--) {
        ClickPiece(game, Neighbour(game, Reverse[moves[i]]));
        StepUntilIdle(game);
    }
    Log().clear();
    const int last = Neighbour(game, Reverse[moves[0]]);
    ClickPiece(game, last);
    // Solved, but the last piece still slides: no picture yet, input blocked from the
    // next frame on.
    EXPECT_EQ(game->GetState(), MiniGame::Running);
    Step(game);
    EXPECT_TRUE(game->GetWindow()->IsInputBlocked());
    EXPECT_EQ(game->GetState(), MiniGame::Running);
    EXPECT_TRUE(std::find(Log().begin(), Log().end(), "template: show") == Log().end());
    for (int i = 0; i < 10 && game->GetState() == MiniGame::Running; i++) Step(game);
    // The frame that finds every piece at rest shows the picture and finishes the game.
    EXPECT_EQ(game->GetState(), MiniGame::Completed);
    EXPECT_TRUE(std::find(Log().begin(), Log().end(), "template: show") != Log().end());
    EXPECT_EQ(game->GetPieces().Size(), 0) << "the pieces are gone";
    EXPECT_TRUE(game->GetWindow()->IsHidden() || !game->GetWindow()->IsAttached());
    EXPECT_EQ(Effects().back(), "effect minigame_win");

    SwitchNowTo("B");
    EXPECT_EQ(StoredRow(101), "lightPuzzleBlocks|completed|");
}

TEST_F(BlocksTest, AScriptFinishTakesTheBoardAwayAndLeavesThePictureAndTheHomePicturesAlone) {
    BeginBlocks({{101, "puzzleBlocksBase", "default", "notstarted", "", ""}},
                "<attrName type=\"int\" title=\"cols\" value=\"3\"/><attrName type=\"int\" title=\"rows\" value=\"3\"/>"
                "<attrName type=\"int\" title=\"emptypart\" value=\"8\"/><attrName type=\"int\" title=\"shuffles\" value=\"0\"/>"
                "<attrName type=\"bool\" title=\"startanim\" value=\"false\"/>");
    manager->StartGame("puzzleBlocksBase");
    PuzzleBlocksBase* game = Puzzle();
    // Piece 5 slides down into the gap, away from home: its picture goes.
    ClickPiece(game, 5);
    StepUntilIdle(game);
    const std::string scene = PieceFlags();
    EXPECT_NE(scene.find("template0"), std::string::npos) << scene;
    EXPECT_NE(scene.find("puzzle_2_201"), std::string::npos) << scene;

    Log().clear();
    manager->FinishGame("puzzleBlocksBase");
    EXPECT_EQ(game->GetState(), MiniGame::Completed);
    EXPECT_EQ(game->GetPieces().Size(), 0) << "the pieces are gone";
    EXPECT_TRUE(game->GetWindow()->IsHidden() || !game->GetWindow()->IsAttached());
    // Neither the picture nor a home picture is shown by the game: the scene is the room's
    // to set.
    EXPECT_EQ(PieceFlags(), scene);
    EXPECT_TRUE(std::find(Log().begin(), Log().end(), "template: show") == Log().end());
    SwitchNowTo("B");
    EXPECT_EQ(StoredRow(101), "puzzleBlocksBase|completed|");
}

TEST_F(BlocksTest, AnArrivalAtHomeShowsItsPictureAfterTheSlideAndAMoveAwayHidesIt) {
    BeginBlocks({{101, "puzzleBlocksBase", "default", "notstarted", "", ""}},
                "<attrName type=\"int\" title=\"cols\" value=\"3\"/><attrName type=\"int\" title=\"rows\" value=\"3\"/>"
                "<attrName type=\"int\" title=\"emptypart\" value=\"8\"/><attrName type=\"int\" title=\"shuffles\" value=\"0\"/>"
                "<attrName type=\"bool\" title=\"startanim\" value=\"false\"/>");
    manager->StartGame("puzzleBlocksBase");
    PuzzleBlocksBase* game = Puzzle();
    // No shuffle: every piece at home, so the in-place pictures show.
    EXPECT_NE(PieceFlags().find("puzzle_2_211"), std::string::npos) << PieceFlags();
    // Piece 5 (slot 5, right above the gap at 8) moves down: away from home.
    Log().clear();
    ClickPiece(game, 5);
    EXPECT_EQ(Effects(), (std::vector<std::string>{"effect mg1_stone_move"}));
    EXPECT_NE(PieceFlags().find("puzzle_2_201"), std::string::npos) << PieceFlags();
    StepUntilIdle(game);
    // Back home: the right sound, input blocked until it rests, then the picture.
    Log().clear();
    ClickPiece(game, 5);
    EXPECT_EQ(Effects(), (std::vector<std::string>{"effect mg1_stone_right"}));
    EXPECT_TRUE(game->GetWindow()->IsInputBlocked());
    EXPECT_NE(PieceFlags().find("puzzle_2_201"), std::string::npos);
    StepUntilIdle(game);
    EXPECT_NE(PieceFlags().find("puzzle_2_211"), std::string::npos) << PieceFlags();
    EXPECT_EQ(game->GetState(), MiniGame::Completed) << "that move solved it";
}

TEST_F(BlocksTest, ARunningPuzzleIsSavedHiddenShownAgainAndShuffledAfreshAfterARestart) {
    BeginBlocks({{101, "puzzleBlocksBase", "default", "notstarted", "", ""}});
    manager->StartGame("puzzleBlocksBase");
    PuzzleBlocksBase* game = Puzzle();
    const std::vector<int> board = Vec(game->GetBoard());
    SwitchNowTo("B");
    EXPECT_EQ(StoredRow(101), "puzzleBlocksBase|running|");
    EXPECT_TRUE(game->GetWindow()->IsHidden());
    SwitchNowTo("A");
    EXPECT_FALSE(game->GetWindow()->IsHidden());
    EXPECT_EQ(Vec(game->GetBoard()), board) << "kept in memory";
    EXPECT_NE(PieceFlags().find("template0"), std::string::npos) << PieceFlags();

    ReloadBlocks();
    ASSERT_NE(Puzzle(), nullptr);
    EXPECT_EQ(Puzzle()->GetState(), MiniGame::Running);
    EXPECT_EQ(Puzzle()->GetShuffleMoves().Size(), 25) << "started and shuffled anew";

    // A reset drops the pieces; a second start of that object lays them out unshuffled.
    Puzzle()->Reset();
    manager->StartGame("puzzleBlocksBase");
    for (int s = 0; s < 16; s++) EXPECT_EQ(Puzzle()->GetBoard()[s], s);
}

TEST_F(BlocksTest, WithoutTheTemplateThePuzzleStaysUnstarted) {
    testing::internal::CaptureStderr();
    BeginBlocks({{101, "puzzleBlocksBase", "default", "notstarted", "", ""}}, "", false);
    manager->StartGame("puzzleBlocksBase");
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find("no entity \"template\""), std::string::npos) << warnings;
    EXPECT_EQ(Puzzle()->GetState(), MiniGame::NotStarted);
    EXPECT_EQ(Puzzle()->GetPieces().Size(), 0);
}

// --- the lock ---------------------------------------------------------------------------------

TEST_F(BlocksTest, AFreshDialStartsAtOneOrTwoAndAtThreeOnlyForTheLargestNumber) {
    struct Case {
        int32_t random, position;
    };
    for (const Case& c : {Case{0, 1}, Case{16383, 1}, Case{16384, 2}, Case{32766, 2}, Case{32767, 3}}) {
        EXPECT_EQ(Lock::StartPosition(c.random), c.position) << c.random;
    }
    MiniGameRandom::Seed(1);
    BeginBlocks({{101, "lock", "default", "notstarted", E(DialB) + ";" + E(DialA), ""}});
    const SortedMap<Guid, int32_t>& positions = TheLock()->GetDialPositions();
    ASSERT_EQ(positions.Size(), 2);
    EXPECT_EQ(positions.KeyAtIndex(0), Guid::FromString(E(DialA).c_str())) << "ascending by Guid";
    for (int i = 0; i < 2; i++) EXPECT_TRUE(positions.ValueAtIndex(i) == 1 || positions.ValueAtIndex(i) == 2);
}

TEST_F(BlocksTest, ClicksOnTheDialsTurnThemAndTheLastOneToZeroOpensTheLockWhichIsSaved) {
    BeginBlocks({{101, "lock", "lock", "notstarted", E(DialA) + ";" + E(DialB), E(DialA) + ";1;" + E(DialB) + ";0"}});
    Lock* lock = TheLock();
    manager->StartGame("lock");
    EXPECT_EQ(lock->GetState(), MiniGame::Running);
    // The images lie on the "buttons" window's canvas, above the scene and deaf to the mouse.
    ASSERT_EQ(lock->GetDialImages().Size(), 2);
    const RefPtr<CoreUI::Element> image = lock->GetDialImages().ValueAtIndex(0);
    EXPECT_TRUE(playScreen->window->GetCanvas()->HasChild(image));
    EXPECT_EQ(image->GetId(), "dial_a");
    EXPECT_EQ(image->drawOrder, Lock::ImageDrawOrder);
    EXPECT_TRUE(image->IsIgnoringInput());
    EXPECT_EQ(image->GetAngle(), 90.0f);
    EXPECT_EQ(image->GetPosition(), float2(132.0f, 232.0f));
    ASSERT_EQ(lock->GetDialShades().Size(), 2);
    EXPECT_EQ(lock->GetDialShades().ValueAtIndex(0)->colour, float4(0, 0, 0, 0.4f));
    EXPECT_EQ(lock->GetDialShades().ValueAtIndex(0)->layer, Lock::ShadeLayer);
    EXPECT_EQ(lock->GetDialShades().ValueAtIndex(0)->position, float4(100, 200, 50, 1));

    // The dial takes the click itself: through its dispatcher to the manager, to the game.
    auto click = [&](int n) {
        RefPtr<Q2DInputFeature::Clicked> clicked = Q2DInputFeature::Clicked::Create();
        clicked->guid = Guid::FromString(E(n).c_str());
        RefPtr<Game::Entity> dial = EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, clicked->guid));
        if (dial.IsValid()) {
            dial->GetDispatcher()->HandleMessage(clicked.Cast<Messaging::Message>());
        } else {
            Send(clicked.Cast<Messaging::Message>());
        }
    };
    click(DialB);  // B was at 0: a click turns it to 1
    EXPECT_EQ(Text(lock->DialPositionsToString()), ((E(DialA) + ";1;" + E(DialB) + ";1").c_str()));
    click(Template);  // not a dial: nothing turns
    EXPECT_EQ(Text(lock->DialPositionsToString()), ((E(DialA) + ";1;" + E(DialB) + ";1").c_str()));
    struct Turn {
        int dial;
        float angle;
        const char* positions;
    };
    for (const Turn& t : {Turn{DialA, 180, "2;1"}, Turn{DialA, 270, "3;1"}, Turn{DialA, 360, "0;1"}, Turn{DialB, 180, "0;2"},
                          Turn{DialB, 270, "0;3"}}) {
        click(t.dial);
        EXPECT_EQ(lock->GetDialImages().ValueAtIndex(t.dial == DialA ? 0 : 1)->GetAngle(), t.angle);
        const std::string p(t.positions);
        EXPECT_EQ(Text(lock->DialPositionsToString()),
                  ((E(DialA) + ";" + p.substr(0, 1) + ";" + E(DialB) + ";" + p.substr(2)).c_str()));
    }
    EXPECT_EQ(lock->GetState(), MiniGame::Running);
    Log().clear();
    click(DialB);  // the last dial to 0 opens the lock while the click is handled
    EXPECT_EQ(lock->GetState(), MiniGame::Completed);
    EXPECT_EQ(Effects(), (std::vector<std::string>{"effect minigame_win"}));
    EXPECT_EQ(lock->GetDialImages().Size(), 0);
    EXPECT_EQ(playScreen->window->GetCanvas()->GetChildren().Size(), 0);
    // The win is written at the next save of the world, wherever the player is.
    SwitchNowTo("B");
    EXPECT_EQ(StoredRow(101), "lock|completed|" + E(DialA) + ";0;" + E(DialB) + ";0");
    ReloadBlocks();
    EXPECT_EQ(TheLock()->GetState(), MiniGame::Completed);
}

TEST_F(BlocksTest, TheDialPositionsSurviveASaveAndADamagedTextStartsTheDialsAfresh) {
    struct Case {
        std::string saved;
        std::string expected;  // empty: fresh positions (1 or 2)
        const char* warning;
    };
    const std::string a = E(DialA), b = E(DialB);
    const Case cases[] = {
        {b + ";3;" + a + ";0", a + ";0;" + b + ";3", ""},
        {a + ";2", a + ";2", ""},  // the saved text wins over the Items list
        {a + ";2;" + b, "", "odd number"},
        {a, "", "odd number"},
        {a + ";2;" + b + ";1;" + a, "", "odd number"},
        {a + ";x;" + b + ";1", "", "'x' is not a position"},
        {a + ";4;" + b + ";1", "", "'4' is not a position"},
        {a + ";-1;" + b + ";1", "", "'-1' is not a position"},
        {a + ";1.5;" + b + ";1", "", "'1.5' is not a position"},
        {"nonsense;1;" + b + ";1", "", "'nonsense' is not a GUID"},
        {a + ";1;" + a + ";2", "", "named twice"},
        {";;;", "", "(no dial)"},
        {";", "", "(no dial)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        testing::internal::CaptureStderr();
        BeginBlocks({{101, "lock", "lock", "running", a + ";" + b, c.saved}});
        const std::string warnings = testing::internal::GetCapturedStderr();
        Lock* lock = TheLock();
        if (c.expected.empty()) {
            EXPECT_NE(warnings.find(c.warning), std::string::npos) << warnings;
            ASSERT_EQ(lock->GetDialPositions().Size(), 2);
            for (int i = 0; i < 2; i++) EXPECT_NE(lock->GetDialPositions().ValueAtIndex(i), 0);
        } else {
            EXPECT_EQ(std::string(lock->DialPositionsToString().AsCharPtr()), c.expected);
        }
        const String loaded = lock->DialPositionsToString();
        // A running lock is written at the save and reads back the same.
        SwitchNowTo("B");
        EXPECT_EQ(StoredRow(101), "lock|running|" + std::string(loaded.AsCharPtr()));
        ReloadBlocks();
        EXPECT_EQ(Text(TheLock()->DialPositionsToString()), Text(loaded));
        Stop();
    }
}

TEST_F(BlocksTest, ASkipOpensTheLockWhateverThePositionsAndClicksAfterASaveTurnNoImage) {
    BeginBlocks({{101, "lock", "lock", "running", E(DialA) + ";" + E(DialB), E(DialA) + ";1;" + E(DialB) + ";2"}});
    Lock* lock = TheLock();
    EXPECT_EQ(lock->GetDialImages().Size(), 2) << "built when the level loaded";
    manager->OnSave();
    EXPECT_EQ(lock->GetDialImages().Size(), 0);
    RefPtr<Q2DInputFeature::Clicked> clicked = Q2DInputFeature::Clicked::Create();
    clicked->guid = Guid::FromString(E(DialA).c_str());
    Send(clicked.Cast<Messaging::Message>());
    EXPECT_EQ(lock->GetDialPositions().ValueAtIndex(0), 2);
    Send(RefPtr<Messaging::Message>(Q2DGameFeature::SkipClicked::Create()));
    EXPECT_EQ(lock->GetState(), MiniGame::Completed);
    EXPECT_EQ(Text(lock->DialPositionsToString()), ((E(DialA) + ";2;" + E(DialB) + ";2").c_str()));
}

TEST_F(BlocksTest, ALockWithADialMissingFromTheLevelStaysUnstarted) {
    testing::internal::CaptureStderr();
    BeginBlocks({{101, "lock", "lock", "notstarted", E(DialA) + ";" + E(99), ""}});
    manager->StartGame("lock");
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find("no entity of the level has the dial's Guid " + E(99)), std::string::npos) << warnings;
    EXPECT_EQ(TheLock()->GetState(), MiniGame::NotStarted);
    EXPECT_EQ(TheLock()->GetDialImages().Size(), 0);
}

}  // namespace
}  // namespace MiniGamesTest
