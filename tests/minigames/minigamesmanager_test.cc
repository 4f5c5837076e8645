// The mini-games manager on a real world: games made from the table's rows, the routing to
// the one running game of the level, starts and finishes with their announcements, the
// games' state saved in their rows and read back (what a game holds on its level let go only
// when the level is left), the interface's skip and info controls at a level load, and
// damaged rows.

#include "db/sqlite3vfs.h"
#include "game/messages/q2dgamefeature/hint.h"
#include "game/messages/q2dgamefeature/hintclicked.h"
#include "game/messages/q2dgamefeature/infoclicked.h"
#include "game/messages/q2dgamefeature/minigamefinished.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "script/actions/finishminigame.h"
#include "script/actions/setenable.h"
#include "tests/minigames/minigamesworld.h"

namespace MiniGamesTest {

/// Records the MiniGameFinished messages that the manager's dispatcher hands on, as the
/// script conditions' forwarders receive them.
class FinishedListener : public Messaging::Port {
    VANTRIS_DECLARE_CLASS(FinishedListener)
public:
    void RegisterAcceptedMessages() override {
        RegisterMessage(Q2DGameFeature::MiniGameFinished::Id);
        Messaging::Port::RegisterAcceptedMessages();
    }
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        Log().push_back(std::string("listener: finished ") + static_cast<Q2DGameFeature::MiniGameFinished*>(msg.Get())->name.AsCharPtr());
    }
};

}  // namespace MiniGamesTest

/// A game that writes its row the base way and holds something on its level, built at its
/// start and at each load of its level and let go when the level is left (as the lock's
/// dials, the radar or a board's window). Made by name: outside the test's namespace.
class HoldingGame : public MiniGame {
    VANTRIS_DECLARE_CLASS(HoldingGame)
public:
    void Start() override {
        MiniGame::Start();
        holding = true;
    }
    void OnLevelLoaded() override { holding = true; }
    void OnFrame() override { frames += holding ? 1 : 0; }
    void LeaveLevel() override {
        holding = false;
        leaves++;
    }

    bool holding = false;
    int frames = 0;
    int leaves = 0;
};

VANTRIS_IMPLEMENT_CLASS(MiniGamesTest::FinishedListener, "TMFL", Messaging::Port)
VANTRIS_IMPLEMENT_CLASS(HoldingGame, "TMHG", MiniGame)

namespace MiniGamesTest {
namespace {

std::vector<std::string> Matching(const std::string& needle) {
    std::vector<std::string> found;
    for (const std::string& entry : Log()) {
        if (entry.find(needle) != std::string::npos) found.push_back(entry);
    }
    return found;
}

using MiniGamesManagerTest = MiniGamesWorld;

TEST_F(MiniGamesManagerTest, EachRowMakesTheGameOfItsNameOrTypeAndDamagedRowsAreReportedAndSkipped) {
    testing::internal::CaptureStderr();
    Begin({{101, "testGame", "NotSet", "notstarted", "A", "", ""},
           {102, "plain", "DEFAULT", "notstarted", "A", "", ""},
           {103, "weird", "puzzle", "notstarted", "A", "", ""},
           {104, "parts", "pieces", "notstarted", "A", "", ""},
           {105, "interfaceManager", "default", "notstarted", "A", "", ""},
           {106, "", "", "running", "A", "", ""},
           {107, "TestGame", "script", "completed", "B", G(900), ""},
           {0, "nameless", "default", "notstarted", "A", "", ""}});
    const std::string warnings = testing::internal::GetCapturedStderr();

    struct Expected {
        const char* name;
        const Rtti* rtti;
        int32_t type;
        int32_t state;
    };
    for (const Expected& e : {Expected{"testGame", &TestGame::RTTI, MiniGame::NotSet, MiniGame::NotStarted},
                              Expected{"plain", &MiniGame::RTTI, MiniGame::Default, MiniGame::NotStarted},
                              // A name that names a class which is no game: the type decides.
                              Expected{"interfaceManager", &MiniGame::RTTI, MiniGame::Default, MiniGame::NotStarted},
                              Expected{"TestGame", &TestGame::RTTI, MiniGame::Script, MiniGame::Completed}}) {
        RefPtr<MiniGame> game = manager->FindGame(e.name);
        ASSERT_TRUE(game.IsValid()) << e.name;
        EXPECT_EQ(game->GetTypeRecord(), e.rtti) << e.name;
        EXPECT_EQ(game->GetGameType(), e.type) << e.name;
        EXPECT_EQ(game->GetState(), e.state) << e.name;
    }
    EXPECT_EQ(manager->FindGame("TestGame")->GetTextId(), Guid::FromString(G(900).c_str()));
    EXPECT_FALSE(manager->FindGame("testGame")->GetTextId().IsValid());
    EXPECT_FALSE(manager->FindGame("weird").IsValid());
    EXPECT_FALSE(manager->FindGame("parts").IsValid());
    EXPECT_EQ(manager->GetGames().Size(), 4);
    // The unknown type, the row without a type and the row without a Guid are named with
    // their game (and Guid); "pieces" is skipped without a word; the level goes on.
    EXPECT_NE(warnings.find("'weird', " + G(103) + "): unknown game type 'puzzle'"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("'', " + G(106) + "): unknown game type ''"), std::string::npos) << warnings;
    EXPECT_EQ(warnings.find("parts"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("(game 'nameless'): no valid Guid"), std::string::npos) << warnings;
    EXPECT_FALSE(manager->FindGame("nameless").IsValid());
    EXPECT_EQ(baseUnit_->GetCurrentLevel(), "A");
}

TEST_F(MiniGamesManagerTest, OnlyTheOneRunningGameOfTheLevelGetsTheRoutedMessages) {
    Begin({{101, "testGame", "notset", "notstarted", "A", "", ""},
           {102, "plain", "default", "notstarted", "A", "", ""},
           {103, "TestGame", "notset", "notstarted", "B", "", ""}});
    auto click = [&] {
        RefPtr<Q2DInputFeature::Clicked> msg = Q2DInputFeature::Clicked::Create();
        Send(msg.Cast<Messaging::Message>());
    };
    click();  // nothing runs yet
    EXPECT_TRUE(Matching(" got ").empty());

    manager->StartGame("testGame");
    manager->StartGame("TestGame");  // running, but on another level
    EXPECT_EQ(Matching("MiniGameStarted"), (std::vector<std::string>{"FakeInterface: MiniGameStarted", "FakeInterface: MiniGameStarted"}));
    Log().clear();
    click();
    inventoryManager->PostItemFound(Guid::FromString(E(11).c_str()));  // through the inventory's dispatcher
    Game("testGame")->SetHandlesDrops(true);
    EXPECT_TRUE(manager->CurrentGameHandlesDrops());
    RefPtr<Q2DGameFeature::UseItemInMinigame> use = Q2DGameFeature::UseItemInMinigame::Create();
    use->canUse = true;
    EXPECT_TRUE(manager->SendToFirstGameOfLevel("A", use.Cast<Messaging::Message>()));
    EXPECT_FALSE(use->canUse);
    EXPECT_EQ(Matching(" got "), (std::vector<std::string>{"testGame got Clicked", "testGame got ItemFound",
                                                           "testGame got UseItemInMinigame"}));

    // An entity's enable message, sent for every entity enabled or disabled, reaches the
    // level's game only when that game takes it; one on another level does not count.
    auto enable = [&] { Send(RefPtr<Messaging::Message>(Actions::SetEnable::Create())); };
    const int32_t takers = MiniGamesManagerBase::GetEntityEnableTakers();
    Log().clear();
    enable();
    Game("TestGame")->TakeEnable(true);
    enable();
    EXPECT_TRUE(Matching(" got ").empty());
    Game("testGame")->TakeEnable(true);
    Game("testGame")->TakeEnable(true);  // asking twice counts once
    EXPECT_EQ(MiniGamesManagerBase::GetEntityEnableTakers(), takers + 2);
    enable();
    EXPECT_EQ(Matching(" got "), (std::vector<std::string>{"testGame got Actions::SetEnable"}));
    Log().clear();
    Game("testGame")->TakeEnable(false);
    Game("TestGame")->TakeEnable(false);
    EXPECT_EQ(MiniGamesManagerBase::GetEntityEnableTakers(), takers);
    enable();
    EXPECT_TRUE(Matching(" got ").empty()) << "no game takes it any more";
    Game("testGame")->TakeEnable(true);

    // A second running game on the level: the routed messages, drops and drag stops reach
    // nobody; the hint question still reaches every running game, on every level.
    manager->StartGame("plain");
    Log().clear();
    click();
    enable();
    EXPECT_FALSE(manager->CurrentGameHandlesDrops());
    Send(RefPtr<Messaging::Message>(Q2DGameFeature::Hint::Create()));
    EXPECT_EQ(Matching(" got "), (std::vector<std::string>{"testGame got Hint", "TestGame got Hint"}));
    EXPECT_EQ(manager->CountGamesOfLevel("A"), 2);

    manager->FinishGame("plain");
    Log().clear();
    click();
    EXPECT_EQ(Matching(" got "), (std::vector<std::string>{"testGame got Clicked"}));
}

TEST_F(MiniGamesManagerTest, InfoAndHintClicksShowTheGamesTextThenReachTheGame) {
    Begin({{101, "testGame", "notset", "notstarted", "A", G(900), ""}, {102, "plain", "default", "notstarted", "A", "", ""}});
    manager->StartGame("testGame");
    Log().clear();
    Send(RefPtr<Messaging::Message>(Q2DGameFeature::InfoClicked::Create()));
    Send(RefPtr<Messaging::Message>(Q2DGameFeature::HintClicked::Create()));
    EXPECT_EQ(Log(), (std::vector<std::string>{"FakeMessages: ShowMessage " + G(900), "testGame got InfoClicked",
                                               "FakeMessages: ShowMessage " + G(900), "testGame got HintClicked"}));
    // With two games running there, no text is shown.
    manager->StartGame("plain");
    Log().clear();
    Send(RefPtr<Messaging::Message>(Q2DGameFeature::InfoClicked::Create()));
    EXPECT_TRUE(Log().empty());
}

TEST_F(MiniGamesManagerTest, ASkippedGamePutsItsPiecesBackAndIsAnnouncedSavedAndCompleted) {
    Begin({{101, "testGame", "notset", "notstarted", "A", "", ""}});
    manager->StartGame("testGame");
    // Shown or enabled pieces are hidden and disabled; the hidden, linked p3 is remembered.
    EXPECT_EQ(PieceFlags(), "p100 p200 p300 p400");
    EXPECT_EQ(Game("testGame")->HiddenItemsToString(), String((E(11) + ";1;" + E(12) + ";0").c_str()));
    ASSERT_EQ(Game("testGame")->GetLinkedItems().Size(), 1);
    Log().clear();

    Send(RefPtr<Messaging::Message>(Q2DGameFeature::SkipClicked::Create()));
    // p1 comes back enabled, p2 shown but disabled; p3's partner p4 still stands at its
    // start, so p3 stays away.
    EXPECT_EQ(PieceFlags(), "p111 p210 p300 p400");
    EXPECT_EQ(Matching("p3:"), (std::vector<std::string>{"p3: visibility hide", "p3: enable off"}));
    EXPECT_EQ(Matching("Finished"), (std::vector<std::string>{"FakeInterface: MiniGameFinished"}));
    EXPECT_EQ(Matching("sound"), (std::vector<std::string>{"sound: StartEffect"}));
    EXPECT_EQ(Game("testGame")->GetState(), MiniGame::Completed);
    EXPECT_TRUE(Game("testGame")->NeedsSave());

    // Saved with the world wherever the player is from now on.
    SwitchNowTo("B");
    EXPECT_EQ(StoredRow(101), "testGame|completed|" + E(11) + ";1;" + E(12) + ";0");
}

TEST_F(MiniGamesManagerTest, ALinkedPieceWhosePartnerIsGoneComesBackAtTheEnd) {
    std::vector<PieceRow> pieces = DefaultPieces();
    pieces[3].positionStart = false;  // p4 has left its start
    Begin({{101, "testGame", "notset", "notstarted", "A", "", ""}}, "A", pieces);
    manager->StartGame("testGame");
    Send(RefPtr<Messaging::Message>(Q2DGameFeature::SkipClicked::Create()));
    EXPECT_EQ(PieceFlags(), "p111 p210 p311 p400");
}

TEST_F(MiniGamesManagerTest, AGameOfTwoLevelsHidesAndRestoresTheStoredPiecesOfTheOtherLevel) {
    Begin({{101, "testGame", "notset", "notstarted", "A;B", "", ""}});
    manager->StartGame("testGame");
    SwitchNowTo("B");
    // Only the shown pieces of B were taken away; q2 (hidden, enabled) was left alone.
    EXPECT_EQ(PieceFlags(), "q100 q201 q300");
    EXPECT_EQ(Matching("testGame: OnLevelLoaded").size(), 1u);

    Send(RefPtr<Messaging::Message>(Q2DGameFeature::SkipClicked::Create()));
    EXPECT_EQ(PieceFlags(), "q111 q201 q310");
    SwitchNowTo("A");
    EXPECT_EQ(PieceFlags(), "p111 p210 p300 p400");
}

TEST_F(MiniGamesManagerTest, AGamesScreenElementsAreHiddenOnOtherLevelsAndShownAsTheyWereOnItsOwn) {
    Begin({{101, "testGame", "notset", "notstarted", "A", "", ""},
           {102, "TestGame", "notset", "notstarted", "A;B", "", ""}});
    manager->StartGame("testGame");
    manager->StartGame("TestGame");
    RefPtr<CoreUI::Window> window = CoreUI::Window::Create();
    RefPtr<CoreUI::Canvas> canvas = CoreUI::Canvas::Create();
    canvas->SetWindow(window);
    window->SetCanvas(canvas);
    TestGame* ofA = Game("testGame");
    ASSERT_FALSE(ofA->PutOnScreen(RefPtr<CoreUI::Window>(), CoreUI::Element::Create()));
    // Of the game of A: one shown, one it hid itself, one it takes off the screen while away;
    // one of the game of A and B.
    const RefPtr<CoreUI::Element> shown = CoreUI::Element::Create(), hidden = CoreUI::Element::Create(),
                                  takenOff = CoreUI::Element::Create(), ofBoth = CoreUI::Element::Create();
    for (const RefPtr<CoreUI::Element>& element : {shown, hidden, takenOff}) ASSERT_TRUE(ofA->PutOnScreen(window, element));
    ASSERT_TRUE(Game("TestGame")->PutOnScreen(window, ofBoth));
    hidden->SetVisible(false);
    const auto flags = [&] {
        std::string text;
        for (const RefPtr<CoreUI::Element>& element : {shown, hidden, takenOff, ofBoth}) {
            text += element->GetVisibleFlag() ? '1' : '0';
        }
        return text;
    };

    SwitchNowTo("B");
    EXPECT_EQ(flags(), "0001");
    canvas->RemoveChild(takenOff);
    SwitchNowTo("B");
    EXPECT_EQ(flags(), "0001");
    EXPECT_EQ(ofA->GetScreenElements().Size(), 2);
    SwitchNowTo("A");
    EXPECT_EQ(flags(), "1001");
    EXPECT_EQ(canvas->GetChildren().Size(), 3);
}

TEST_F(MiniGamesManagerTest, ARunningGameIsSavedAndStartsAgainFromItsRowAfterAReload) {
    Begin({{101, "testGame", "notset", "notstarted", "A", "", ""}});
    manager->StartGame("testGame");
    Reload("A");
    ASSERT_NE(Game("testGame"), nullptr);
    EXPECT_EQ(Matching("testGame: "), (std::vector<std::string>{"testGame: Prepare", "testGame: Start", "testGame: OnLevelLoaded"}));
    EXPECT_EQ(Game("testGame")->HiddenItemsToString(), String((E(11) + ";1;" + E(12) + ";0").c_str()));
    Send(RefPtr<Messaging::Message>(Q2DGameFeature::SkipClicked::Create()));
    EXPECT_EQ(PieceFlags(), "p111 p210 p300 p400");

    // A reset drops the games; the next load reads the table again.
    Log().clear();
    manager->OnResetGame();
    EXPECT_EQ(Matching("testGame: "), (std::vector<std::string>{"testGame: Reset", "testGame: Close"}));
    EXPECT_EQ(manager->GetGames().Size(), 0);
}

TEST_F(MiniGamesManagerTest, ALevelLoadStartsItsPendingGameAndShowsTheSkipAndInfoControlsByType) {
    Begin({{101, "testGame", "script", "running", "A", "", ""}, {102, "TestGame", "notstandart", "running", "B", "", ""}});
    // The script game: the skip control (with the flag of a start at this load), no info.
    EXPECT_EQ(Matching("FakeInterface: Set"), (std::vector<std::string>{"FakeInterface: SetSkip"}));
    EXPECT_EQ(Matching("testGame: "), (std::vector<std::string>{"testGame: Prepare", "testGame: Start", "testGame: OnLevelLoaded"}));
    Log().clear();
    SwitchNowTo("B");
    // The "notstandart" game: its own Start asks for the skip control too, then the info.
    EXPECT_EQ(Matching("FakeInterface: Set"),
              (std::vector<std::string>{"FakeInterface: SetSkip", "FakeInterface: SetSkip", "FakeInterface: SetInfo"}));
}

TEST_F(MiniGamesManagerTest, ACompletedGameOfTheLevelIsAnnouncedToTheConditionsOnceWithoutSound) {
    Begin({{101, "testGame", "notset", "completed", "A", "", ""}});
    RefPtr<FinishedListener> listener = FinishedListener::Create();
    listener->RegisterAcceptedMessages();
    manager->AttachPort(listener.Cast<Messaging::Port>());
    Log().clear();
    manager->OnFrame();
    manager->OnFrame();
    EXPECT_EQ(Log(), (std::vector<std::string>{"listener: finished testGame"}));
    manager->RemovePort(listener.Cast<Messaging::Port>());
}

TEST_F(MiniGamesManagerTest, TheFramePassReachesTheRunningGamesOfTheLevelAndSurvivesChangesMadeDuringIt) {
    Begin({{101, "testGame", "notset", "notstarted", "A", "", ""},
           {102, "TestGame", "notset", "notstarted", "A;B", "", ""},
           {103, "testGame", "notset", "notstarted", "B", "", ""}});
    ASSERT_EQ(manager->GetGames().Size(), 3);
    auto game = [&](int i) { return static_cast<TestGame*>(manager->GetGames()[i].Get()); };
    auto frames = [&] { return std::vector<int>{game(0)->frames, game(1)->frames, game(2)->frames}; };
    game(2)->Start();  // running, but on another level
    manager->OnFrame();
    EXPECT_EQ(frames(), (std::vector<int>{0, 0, 0}));  // nothing runs on A

    // A game that starts another during its frame: the other gets its frame in the same
    // pass; one that finishes during its frame gets no more.
    game(0)->Start();
    game(0)->onFrame = [&] {
        if (game(1)->GetState() == MiniGame::NotStarted) game(1)->Start();
    };
    manager->OnFrame();
    EXPECT_EQ(frames(), (std::vector<int>{1, 1, 0}));
    game(1)->onFrame = [&] { game(1)->Finish(); };
    manager->OnFrame();
    manager->OnFrame();
    EXPECT_EQ(frames(), (std::vector<int>{3, 2, 0}));

    // The pass follows the level: on B, the game of both levels and B's own.
    game(1)->onFrame = nullptr;
    game(1)->Start();
    SwitchNowTo("B");
    const std::vector<int> before = frames();
    manager->OnFrame();
    EXPECT_EQ(frames(), (std::vector<int>{before[0], before[1] + 1, before[2] + 1}));

    // A reset during a game's frame drops every game; the game finishes its frame unharmed
    // (the sanitizer build would catch a freed one) and the rest of the pass is skipped.
    int reached = 0;
    game(1)->onFrame = [&] { manager->OnResetGame(); };
    game(2)->onFrame = [&] { reached++; };
    manager->OnFrame();
    EXPECT_EQ(manager->GetGames().Size(), 0);
    EXPECT_EQ(reached, 0);
    manager->OnFrame();  // nothing left to reach
}

TEST_F(MiniGamesManagerTest, AScriptsFinishAnnouncesTheGameTwiceAndIsWrittenOnlyByTheSavesAfter) {
    Begin({{101, "testGame", "notset", "notstarted", "A", "", ""}, {102, "plain", "default", "notstarted", "A", "", ""}});
    manager->StartGame("testGame");
    RefPtr<Actions::FinishMiniGame> finish = Actions::FinishMiniGame::Create();
    finish->gameName = "testGame";
    Log().clear();
    finish->Execute();
    EXPECT_EQ(Matching("sound"), (std::vector<std::string>{"sound: StartEffect", "sound: StartEffect"}));
    EXPECT_EQ(Matching("testGame: Close").size(), 1u);
    // An unknown name changes nothing.
    manager->FinishGame("nobody");
    EXPECT_EQ(manager->GetGameState("nobody"), -1);

    // Nothing of the finish reaches the file by itself; a save refused (and its second
    // attempt) leaves it to the next, which writes it.
    manager->StartGame("plain");
    ASSERT_TRUE(baseUnit_->SaveGame());
    ASSERT_EQ(StoredRow(102), "plain|running|");
    const int64_t writes = Db::Sqlite3Vfs::GetWriteCount();
    manager->FinishGame("plain");
    EXPECT_EQ(Db::Sqlite3Vfs::GetWriteCount(), writes);
    EXPECT_EQ(StoredRow(102), "plain|running|");
    Db::Sqlite3Vfs::FailNthWrite(1, true, true);
    EXPECT_FALSE(baseUnit_->SaveGame());
    Db::Sqlite3Vfs::ClearFaults();
    EXPECT_EQ(StoredRow(102), "plain|running|");
    ASSERT_TRUE(baseUnit_->SaveGame());
    EXPECT_EQ(StoredRow(102), "plain|completed|");
}

TEST_F(MiniGamesManagerTest, AGameFinishedRightBeforeTheCloseIsWrittenByTheClosesSave) {
    Begin({{102, "plain", "default", "notstarted", "A", "", ""}});
    manager->StartGame("plain");
    ASSERT_TRUE(baseUnit_->SaveGame());
    manager->FinishGame("plain");
    Reload("A");
    EXPECT_EQ(StoredRow(102), "plain|completed|");
    EXPECT_EQ(manager->GetGameState("plain"), MiniGame::Completed);
}

TEST_F(MiniGamesManagerTest, AGameWritingItsRowTheBaseWayPlaysOnAfterASaveThatKeepsTheLevel) {
    HoldingGame::RegisterClass();
    Begin({{101, "holdingGame", "notset", "notstarted", "A", "", ""}});
    manager->StartGame("holdingGame");
    auto* game = dynamic_cast<HoldingGame*>(manager->FindGame("holdingGame").Get());
    ASSERT_NE(game, nullptr);

    // The game's own save, and one refused twice (tried again at once): the row written,
    // nothing let go.
    Db::Sqlite3Vfs::FailNthWrite(1, true, true);
    EXPECT_FALSE(baseUnit_->SaveGame());
    Db::Sqlite3Vfs::ClearFaults();
    ASSERT_TRUE(baseUnit_->SaveGame());
    EXPECT_EQ(StoredRow(101), "holdingGame|running|");
    manager->OnFrame();
    EXPECT_TRUE(game->holding);
    EXPECT_EQ(game->frames, 1);
    EXPECT_EQ(game->leaves, 0);

    // Its level left: written, then let go; built again on its level.
    SwitchNowTo("B");
    EXPECT_EQ(game->leaves, 1);
    EXPECT_FALSE(game->holding);
    SwitchNowTo("A");
    EXPECT_TRUE(game->holding);

    // A script's finish lets go at once and writes nothing of its own.
    const int64_t writes = Db::Sqlite3Vfs::GetWriteCount();
    const int leaves = game->leaves;
    manager->FinishGame("holdingGame");
    EXPECT_EQ(Db::Sqlite3Vfs::GetWriteCount(), writes);
    EXPECT_EQ(game->leaves, leaves + 1);
    ASSERT_TRUE(baseUnit_->SaveGame());
    EXPECT_EQ(StoredRow(101), "holdingGame|completed|");
}

/// The pieces of the level as the file holds them, "q1 11 q2 01 ..." (shown, enabled).
std::string StoredPieces(const char* level) {
    RefPtr<Db::Reader> reader = Db::Reader::Create();
    reader->SetDatabase(Db::DbServer::Instance()->GetGameDatabase());
    reader->SetTableName("_Instance_Piece");
    reader->AddFilterAttr(Attr::Attribute(Attr::Level_, level));
    reader->Open();
    std::string text;
    for (int32_t row = 0; row < reader->GetNumRows(); row++) {
        reader->SetCurrentRow(row);
        text += std::string(text.empty() ? "" : " ") + reader->GetString(Attr::Id).AsCharPtr() +
                (reader->GetBool(Attr::Q2DVisible) ? "1" : "0") + (reader->GetBool(Attr::Q2DEnabled) ? "1" : "0");
    }
    reader->Close();
    return text;
}

TEST_F(MiniGamesManagerTest, TheStoredPiecesOfTheOtherLevelChangeInTheFileOnlyWithASave) {
    Begin({{101, "testGame", "notset", "notstarted", "A;B", "", ""}});
    const std::string untouched = "q111 q201 q310";
    ASSERT_EQ(StoredPieces("B"), untouched);
    int64_t writes = Db::Sqlite3Vfs::GetWriteCount();
    manager->StartGame("testGame");
    EXPECT_EQ(Db::Sqlite3Vfs::GetWriteCount(), writes);
    EXPECT_EQ(Game("testGame")->HiddenItemsToString(),
              String((E(11) + ";1;" + E(12) + ";0;" + E(21) + ";1;" + E(23) + ";0").c_str()));
    Db::Sqlite3Vfs::FailNthWrite(1, true, true);
    EXPECT_FALSE(baseUnit_->SaveGame());
    Db::Sqlite3Vfs::ClearFaults();
    EXPECT_EQ(StoredPieces("B"), untouched);
    ASSERT_TRUE(baseUnit_->SaveGame());
    EXPECT_EQ(StoredPieces("B"), "q100 q201 q300");

    // Put back the same way when the game ends.
    writes = Db::Sqlite3Vfs::GetWriteCount();
    Send(RefPtr<Messaging::Message>(Q2DGameFeature::SkipClicked::Create()));
    EXPECT_EQ(Db::Sqlite3Vfs::GetWriteCount(), writes);
    EXPECT_EQ(StoredPieces("B"), "q100 q201 q300");
    ASSERT_TRUE(baseUnit_->SaveGame());
    EXPECT_EQ(StoredPieces("B"), untouched);
}

}  // namespace
}  // namespace MiniGamesTest

