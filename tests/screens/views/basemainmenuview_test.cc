/*
 * Checks the main menu: "play" or "resume" depending on whether a previous level is stored, a
 * finished game that starts over only after confirmation, a start that fails and falls back to the
 * saved game, the greeting and the player choice from the profile's nickname, the hover sound, the
 * exit question, and the profile and credits buttons. Open writes the profile, builds the menu and
 * exit windows by hand, gives them to the view, activates it and attaches them. Clicks go to the
 * menu view that the main menu returns, and sounds, screens and interface calls show up in the
 * shared log.
 */
#include "screens/views/basemainmenuview.h"

#include "db/attr/attributes.h"
#include "game/basegamefeatureunit.h"
#include "game/gameserver.h"
#include "game/messages/q2dgamefeature/setmenu.h"
#include "tests/screens/views/screensworld.h"
#include "tests/support/files.h"

namespace {

using ViewsTest::Log;

class TestMainMenu : public BaseMainMenuView {
public:
    void Give(const RefPtr<CoreUI::Window>& window) { ownWindows_.Append(window); }
};

// A world whose new game cannot start (its saved game cannot be kept); reopening the saved
// game works.
class WorldThatCannotStartAgain : public BaseGameFeatureUnit {
public:
    // Logs the level and fails, so the test can see the fallback that follows.
    bool NewGame(const String& level) override {
        Log().push_back(std::string("new game ") + level.AsCharPtr());
        return false;
    }
    bool LoadProfileWorld() override {
        Log().push_back("saved game reopened");
        return true;
    }
};

class MainMenuTest : public ViewsTest::ScreensWorld {
protected:
    void Open(const char* nickname = "Ann") {
        // With a null nickname no player file is written, so a test can write its own before
        // calling Open.
        if (nickname) WritePlayer(1, nickname, true);
        OpenProfiles();
        game = BaseGameFeatureUnit::Create();
        server = Game::GameServer::Create();
        menu = MakeWindow("menu");
        // Every element the menu looks up must exist; here they are plain elements placed at one
        // spot.
        for (const char* id : {"play", "resume", "options", "credits", "exit", "change_profile_button", "are_you_sure",
                               "frame_are_you_sure", "are_you_sure_text", "start_yes", "start_no"}) {
            Add(menu, id, 700.0f, 300.0f, 240.0f, 56.0f);
        }
        welcome = Add<CoreUI::Text>(menu, "welcome_player", 700.0f, 200.0f, 320.0f, 40.0f);
        exit = MakeWindow("exit");
        Add(exit, "yes", 400.0f, 400.0f, 200.0f, 48.0f);
        Add(exit, "no", 600.0f, 400.0f, 200.0f, 48.0f);
        view = RefPtr<TestMainMenu>(new TestMainMenu);
        view->Give(menu);
        view->Give(exit);
        view->OnActivate();
        menu->Attach();
        exit->Attach();
    }
    void TearDown() override {
        if (view) view->OnDeactivate();
        view = nullptr;
        server = nullptr;
        game = nullptr;
        ScreensWorld::TearDown();
    }
    /// The menu comes up on its level: Show, then OnLoad.
    void Enter() {
        view->Show();
        view->OnLoad();
    }
    // Clicks and events go to the view that GetMenuView returns, not to the main menu itself.
    BaseMenuView* Menu() const { return view->GetMenuView().Get(); }
    void Click(const RefPtr<CoreUI::Window>& window, const char* id) { Press(Menu(), Child(window, id)); }
    bool Visible(const char* id) const { return Child(menu, id)->GetVisibleFlag(); }
    // The level asked for; empty when no switch was requested.
    std::string Switch() const { return game->GetLevelToSwitch().AsCharPtr(); }

    RefPtr<BaseGameFeatureUnit> game;
    RefPtr<Game::GameServer> server;
    RefPtr<CoreUI::Window> menu;
    RefPtr<CoreUI::Window> exit;
    RefPtr<CoreUI::Text> welcome;
    RefPtr<TestMainMenu> view;
};

TEST_F(MainMenuTest, ANewProfilePlaysFromTheStartLevel) {
    Open();
    Enter();
    EXPECT_TRUE(Visible("play"));
    EXPECT_FALSE(Visible("resume"));
    EXPECT_EQ(welcome->GetText(), ", Ann!");  // no greeting text loaded: only its frame
    Click(menu, "play");
    EXPECT_EQ(Switch(), BaseMenuView::DefaultStartLevel);
    EXPECT_EQ(Log(), (std::vector<std::string>{"effect click_button"}));
}

TEST_F(MainMenuTest, ASavedGameResumesOnItsLevel) {
    Open();
    // Set before Enter, since the choice between "play" and "resume" is made on Show and OnLoad.
    globals->SetString(Attr::PreviousLevel, "demo_hall");
    Enter();
    EXPECT_FALSE(Visible("play"));
    EXPECT_TRUE(Visible("resume"));
    Click(menu, "resume");
    EXPECT_EQ(Switch(), "demo_hall");
}

TEST_F(MainMenuTest, AFinishedGamePlaysAgainOnlyAfterTheConfirmation) {
    Open();
    globals->SetString(Attr::PreviousLevel, "demo_hall");
    Enter();
    // SetMenu marks the game finished: FinishGame is stored and "play" comes back in place of
    // "resume".
    view->HandleMessage(RefPtr<Messaging::Message>(Q2DGameFeature::SetMenu::Create()));
    EXPECT_TRUE(Visible("play"));
    EXPECT_FALSE(Visible("resume"));
    EXPECT_TRUE(globals->GetBool(Attr::FinishGame));
    Enter();  // the next Show and OnLoad keep "play"
    EXPECT_TRUE(Visible("play"));

    Click(menu, "play");
    // On a finished game, "play" only opens the question; no level is asked for yet.
    EXPECT_EQ(Switch(), "");
    EXPECT_TRUE(Visible("start_yes"));
    EXPECT_TRUE(Visible("are_you_sure"));
    // "start_no" closes the question without a switch.
    Click(menu, "start_no");
    EXPECT_FALSE(Visible("start_yes"));
    EXPECT_EQ(Switch(), "");

    Click(menu, "play");
    Log().clear();
    game = nullptr;  // the world's restart itself is the game unit's (not running here)
    Click(menu, "start_yes");  // starts over behind the loading screen, without a click sound
    // Starting over is framed by the loading screen's load and clean, with no click sound between
    // them.
    EXPECT_EQ(Log(), (std::vector<std::string>{"loadscreen Load", "loadscreen Clean"}));
}

// A new game that cannot start leaves the player in the saved game, at the menu with the
// question gone, and says why in a message box.
TEST_F(MainMenuTest, StartingOverThatFailsGoesOnInTheSavedGame) {
    Open();
    game = nullptr;  // one game unit at a time
    // Its NewGame fails and its LoadProfileWorld succeeds, which gives the fallback path.
    game = RefPtr<BaseGameFeatureUnit>(new WorldThatCannotStartAgain);
    Enter();
    view->HandleMessage(RefPtr<Messaging::Message>(Q2DGameFeature::SetMenu::Create()));
    Click(menu, "play");
    ASSERT_TRUE(Visible("start_yes"));
    Log().clear();
    testing::internal::CaptureStderr();
    Click(menu, "start_yes");
    const std::string boxes = testing::internal::GetCapturedStderr();
    // Order: the loading screen, the failed new game on the default start level, the reopened
    // saved game, then the clean-up.
    EXPECT_EQ(Log(), (std::vector<std::string>{"loadscreen Load", std::string("new game ") + BaseMenuView::DefaultStartLevel,
                                               "saved game reopened", "loadscreen Clean"}));
    EXPECT_NE(boxes.find("A new game could not be started. No new saved game could be made.\n"), std::string::npos)
        << boxes;
    // All five parts of the question are hidden again.
    for (const char* id : {"start_yes", "start_no", "are_you_sure", "frame_are_you_sure", "are_you_sure_text"}) {
        EXPECT_FALSE(Visible(id)) << id;
    }
}

TEST_F(MainMenuTest, AProfileWithoutANameOpensThePlayerChoice) {
    Open(nullptr);
    Enter();
    EXPECT_EQ(welcome->GetText(), "");
    EXPECT_NE(std::find(Log().begin(), Log().end(), "interface ChoosePlayer"), Log().end());
}

// A nickname of another type in the player's file is no name: the menu greets nobody,
// opens the player choice and says which file and setting it passed over.
TEST_F(MainMenuTest, ANicknameThatIsNoStringIsReportedAndOpensThePlayerChoice) {
    // The file is written by hand with an int nickname; Open(nullptr) then leaves it as it is.
    std::filesystem::create_directories(Folder("player_1"));
    TestSupport::WriteBytes(Folder("player_1") + "/player_1.xml",
                            "<Profile>\n"
                            "  <attrName title=\"default\" type=\"bool\" value=\"true\" />\n"
                            "  <attrName title=\"nickname\" type=\"int\" value=\"7\" />\n"
                            "  <attrName title=\"nickname_index\" type=\"int\" value=\"1\" />\n"
                            "</Profile>\n");
    testing::internal::CaptureStderr();
    Open(nullptr);
    Enter();
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_EQ(welcome->GetText(), "");
    EXPECT_NE(std::find(Log().begin(), Log().end(), "interface ChoosePlayer"), Log().end());
    EXPECT_NE(warnings.find("the setting 'nickname' of the profile file '"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("player_1/player_1.xml' has the type 'int', not 'string'"), std::string::npos)
        << warnings;
}

TEST_F(MainMenuTest, TheHoverSoundPlaysOncePerVisit) {
    Open();
    Enter();
    const RefPtr<CoreUI::Element> options = Child(menu, "options");
    // Three hovers on the same button give one sound; leaving and hovering again gives the second.
    for (int i = 0; i < 3; i++) Event(Menu(), options, CoreUI::UIEvent::MouseHover, CoreUI::UIEvent::NoButton);
    Event(Menu(), options, CoreUI::UIEvent::MouseLeave, CoreUI::UIEvent::NoButton);
    Event(Menu(), options, CoreUI::UIEvent::MouseHover, CoreUI::UIEvent::NoButton);
    EXPECT_EQ(Log(), (std::vector<std::string>(2, "effect cursor_button")));
    // Other events and buttons do nothing.
    Event(Menu(), Child(menu, "play"), CoreUI::UIEvent::ButtonDown, CoreUI::UIEvent::RightButton);
    Event(Menu(), Child(menu, "play"), CoreUI::UIEvent::ButtonUp);
    EXPECT_EQ(Switch(), "");
}

TEST_F(MainMenuTest, ExitAsksFirstAndYesQuits) {
    Open();
    Enter();
    EXPECT_TRUE(exit->IsHidden());
    // The exit question replaces the menu window; "no" brings the menu back without quitting.
    Click(menu, "exit");
    EXPECT_TRUE(menu->IsHidden());
    EXPECT_FALSE(exit->IsHidden());
    Click(exit, "no");
    EXPECT_FALSE(menu->IsHidden());
    EXPECT_TRUE(exit->IsHidden());
    EXPECT_FALSE(server->IsQuitRequested());
    Click(menu, "exit");
    Click(exit, "yes");
    EXPECT_TRUE(server->IsQuitRequested());
}

TEST_F(MainMenuTest, ThePlayerButtonsOpenThePlayerChoiceAndTheCredits) {
    Open();
    Enter();
    Log().clear();
    Click(menu, "change_profile_button");
    // The profile button clicks and opens the player choice; "credits" asks for the "credits"
    // level.
    EXPECT_EQ(Log(), (std::vector<std::string>{"effect click_button", "interface ChoosePlayer"}));
    Click(menu, "credits");
    EXPECT_EQ(Switch(), "credits");
}

}  // namespace
