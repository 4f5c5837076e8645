// The interface manager: the interface types and their names, the screens it creates by
// class name, switching between screens (which ones open over the current one and block
// it), the options and escape overlays (input, game time, the escape switch), the routing
// of game messages, and the loading screen's handshake with the level switch frame by frame.
#include "screens/interfacemanagerbase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/core/factory.h"
#include "game/messages/q2dgamefeature/hidepausescreen.h"
#include "game/messages/q2dgamefeature/setescape.h"
#include "game/messages/q2dgamefeature/setescapewindow.h"
#include "game/messages/q2dgamefeature/setinterface.h"
#include "game/messages/q2dgamefeature/showloadscreen.h"
#include "game/messages/q2dgamefeature/showpausescreen.h"
#include "game/messages/q2dinputfeature/keypressed.h"
#include "render/input/inputevent.h"
#include "render/input/inputserver.h"
#include "render/input/keyboard.h"
#include "screens/interfacemanager.h"
#include "screens/views/baseloadingview.h"
#include "screens/views/basepauseview.h"
#include "script/actions/setenable.h"
#include "script/conditions/condition.h"
#include "tests/screens/screensworld.h"

namespace ScreensTest {

// A function-local static, so every probe screen and every test share one log in call order; the
// fixture clears it in SetUp and again after activation.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// A screen that notes what the manager asks of it.
class ProbeScreen : public ViewContainer {
    VANTRIS_DECLARE_CLASS(ProbeScreen)
    void Show() override {
        // The base Show runs first, so IsShown already reflects the change when the entry "show
        // <name>" is logged.
        ViewContainer::Show();
        Log().push_back("show " + std::string(GetName().AsCharPtr()));
    }
    void Hide() override {
        ViewContainer::Hide();
        Log().push_back("hide " + std::string(GetName().AsCharPtr()));
    }
    // Input changes only set a flag, so tests can read whether the manager blocked this screen.
    void EnableInput() override { blocked = false; }
    void DisableInput() override { blocked = true; }
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        // Logs "<name> got <message class name>", e.g. "menu got Q2DGameFeature::SetInterface",
        // and does not pass the message on.
        Log().push_back(std::string(GetName().AsCharPtr()) + " got " + msg->GetTypeRecord()->GetName().AsCharPtr());
    }
    void WantEnable(bool wants) { SetWantsEntityEnable(wants); }
    bool blocked = false;
};

// A part of a screen that may want entities' enable messages.
class ProbeChildView : public ViewManager {
    VANTRIS_DECLARE_CLASS(ProbeChildView)
    void WantEnable(bool wants) { SetWantsEntityEnable(wants); }
};

// Counts the key messages it is handed.
class KeyListener : public Conditions::Condition {
    VANTRIS_DECLARE_CLASS(KeyListener)
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override { keys += msg->CheckId(Q2DInputFeature::KeyPressed::Id); }
    int keys = 0;
};

// The common screens plus probes for the game's own ones.
class ProbeInterfaceManager : public InterfaceManagerBase {
    VANTRIS_DECLARE_CLASS(ProbeInterfaceManager)
    void CreateViews() override {
        // Six probe screens, one for each of the game's own screen types, named so that the log
        // shows which screen was reached.
        const std::pair<int32_t, const char*> probes[] = {
            {MainMenu, "menu"}, {PlayScreen, "play"}, {Options, "options"}, {Credits, "credits"},
            {Escape, "escape"}, {ChoosePlayer, "choose"}};
        for (const auto& [type, name] : probes) {
            RefPtr<ProbeScreen> screen = ProbeScreen::Create();
            screen->SetName(name);
            RegisterView(type, screen.Cast<ViewContainer>());
        }
        // The loading and pause screens use the real classes and the layouts the fixture writes,
        // since the handshake and pause tests check their behaviour.
        RefPtr<ViewContainer> loading = CreateView("BaseLoadingView", "levelswitch.xml");
        RefPtr<ViewContainer> pause = CreateView("BasePauseView", "pause.xml");
        loading->SetName("loading");
        pause->SetName("pause");
        RegisterView(Loading, loading);
        RegisterView(Pause, pause);
    }
    // The cast is unchecked, so it is valid only for the six probe types, not for Loading or
    // Pause.
    ProbeScreen* Probe(int32_t type) const { return static_cast<ProbeScreen*>(GetView(type).Get()); }
};

}  // namespace ScreensTest

VANTRIS_IMPLEMENT_CLASS(ScreensTest::ProbeScreen, "TSPS", ViewContainer)
VANTRIS_IMPLEMENT_CLASS(ScreensTest::ProbeChildView, "TSPC", ViewManager)
VANTRIS_IMPLEMENT_CLASS(ScreensTest::KeyListener, "TSKL", Conditions::Condition)
VANTRIS_IMPLEMENT_CLASS(ScreensTest::ProbeInterfaceManager, "TSIM", InterfaceManagerBase)

namespace {

using ScreensTest::Log;
using ScreensTest::ProbeInterfaceManager;
using ScreensTest::ProbeScreen;

class InterfaceManagerTest : public ScreensTest::ScreensWorld {
protected:
    void SetUp() override {
        ScreensWorld::SetUp();
        // The layout files must exist before a manager is activated, because CreateView is given
        // these file names.
        WriteWindows("levelswitch.xml", {{"levelswitch", "<Label id=\"switch\" position=\"0,0\" size=\"64,64\"/>"}});
        WriteWindows("pause.xml", {{"pause", ""}});
        Log().clear();
    }
    void TearDown() override {
        // Only a manager that a test created and left active is deactivated.
        if (screens.IsValid() && screens->IsActive()) screens->OnDeactivate();
        screens = nullptr;
        ScreensWorld::TearDown();
    }
    // Two frames let the activation's loading request complete; the log is then cleared, so each
    // test sees only its own steps.
    void Activate() {
        screens = ProbeInterfaceManager::Create();
        screens->OnActivate();
        // The request of the activation completes with the first drawn frame.
        Frame(0.0);
        Frame(0.3);
        Log().clear();
    }
    /// One game frame: the clock, the manager's frame pass, the end of a drawn frame.
    void Frame(double seconds) {
        // The clock is ticked before the manager's pass, and the drawn frame ends last, so work
        // that finishes at the end of a drawn frame is seen on the next pass.
        Tick(seconds);
        screens->OnFrame();
        renderer->DrawFrame();
    }
    void Send(const RefPtr<Messaging::Message>& msg) { screens->HandleMessage(msg); }
    void SetInterface(const char* name, bool visible = true) {
        RefPtr<Q2DGameFeature::SetInterface> msg = Q2DGameFeature::SetInterface::Create();
        msg->interfaceName = name;
        msg->visible = visible;
        Send(msg.Cast<Messaging::Message>());
    }
    void LoadScreen(const char* phase) {
        RefPtr<Q2DGameFeature::ShowLoadScreen> msg = Q2DGameFeature::ShowLoadScreen::Create();
        // The phase is passed through as given; the tests use "Load", "Clean" and an unknown one.
        // The level name is fixed.
        msg->mode = phase;
        msg->levelName = "demo_hall";
        Send(msg.Cast<Messaging::Message>());
    }
    ProbeScreen* Probe(int32_t type) const { return screens->Probe(type); }
    // Counts only while the manager holds the loading screen as up; once the fade starts this is
    // false, even though the interface still shows the screen.
    bool Covered() const { return screens->IsLoadScreenShown(); }

    RefPtr<ProbeInterfaceManager> screens;
};

TEST_F(InterfaceManagerTest, TypeNamesAreTheTablesCaseSensitively) {
    // The numbers have gaps (6 to 9, 9 to 15), so the names are checked against explicit pairs
    // rather than a range.
    const std::pair<const char*, int32_t> cases[] = {
        {"MainMenu", 0}, {"PlayScreen", 1}, {"Options", 2},  {"Credits", 3},     {"Loading", 4},  {"Escape", 5},
        {"ChoosePlayer", 6}, {"ChooseMode", 9}, {"Dossie", 15}, {"MainButtons", 19}, {"Final", 20}, {"AfterGame", 29}};
    for (const auto& [name, type] : cases) {
        EXPECT_EQ(InterfaceManagerBase::InterfaceTypeFromName(name), type) << name;
        EXPECT_EQ(InterfaceManagerBase::InterfaceTypeName(type), name);
    }
    EXPECT_EQ(InterfaceManagerBase::InterfaceTypeName(7), "") << "the pause screen has no name";
    // The name lookup is case sensitive: "mainmenu" and the empty name both stop with the same
    // message.
    EXPECT_DEATH(InterfaceManagerBase::InterfaceTypeFromName("mainmenu"), "Unknown interface type!");
    EXPECT_DEATH(InterfaceManagerBase::InterfaceTypeFromName(""), "Unknown interface type!");
}

TEST_F(InterfaceManagerTest, TheGameCreatesTheScreensWhoseClassesExist) {
    RefPtr<InterfaceManager> game = InterfaceManager::Create();
    // Creating the game's manager registers it under both singletons at once.
    EXPECT_EQ(InterfaceManager::Instance(), game.Get());
    EXPECT_EQ(InterfaceManagerBase::Instance(), game.Get()) << "both entries";
    game->OnActivate();
    const std::pair<int32_t, const char*> screensByType[] = {
        {0, "BaseMainMenuView"}, {1, "QuarvelWorldPlayScreenView"}, {2, "BaseOptionsView"}, {3, "BaseCreditsView"},
        {4, "BaseLoadingView"},  {5, "BaseEscapeView"},              {6, "ChoosePlayerView"}, {7, "BasePauseView"}};
    for (const auto& [type, className] : screensByType) {
        RefPtr<ViewContainer> view = game->GetView(type);
        // A screen exists for a type only if its class is registered with the factory, so the
        // result depends on which classes are linked into the test.
        if (Factory::Instance()->ClassExists(className)) {
            ASSERT_TRUE(view.IsValid()) << className;
            EXPECT_EQ(view->GetTypeRecord()->GetName(), className);
        } else {
            EXPECT_FALSE(view.IsValid()) << "no class " << className << ", no screen";
        }
    }
    ASSERT_TRUE(game->GetLoadingView().IsValid());
    EXPECT_EQ(game->GetLoadingView()->GetLayoutFile(), "levelswitch.xml");
    EXPECT_EQ(game->GetPauseView()->GetLayoutFile(), "pause.xml");
    EXPECT_FALSE(InterfaceManagerBase::CreateView("NoSuchScreen", "x.xml").IsValid());
    // CreateView returns nothing both for an unknown class and for a registered class that is not
    // a screen.
    EXPECT_FALSE(InterfaceManagerBase::CreateView("ViewManager", "x.xml").IsValid()) << "not a screen";
    game->OnDeactivate();
    // Deactivation drops every view; releasing the last reference then clears both singletons.
    EXPECT_TRUE(game->GetViews().Size() == 0);
    game = nullptr;
    EXPECT_FALSE(InterfaceManager::HasInstance());
    EXPECT_FALSE(InterfaceManagerBase::HasInstance());
}

TEST_F(InterfaceManagerTest, SwitchingHidesTheCurrentScreenUnlessTheNewOneOpensOverIt) {
    Activate();
    SetInterface("PlayScreen");
    ASSERT_GE(Log().size(), 3u);
    // Only the first three entries are compared, so entries logged after the switch and the show
    // are not checked.
    EXPECT_EQ(std::vector<std::string>(Log().begin(), Log().begin() + 3),
              (std::vector<std::string>{"hide menu", "show play", "show play"}))
        << "switched, then shown as the message asks";
    Log().clear();

    // Options opens over the play screen, which stays shown with its input blocked.
    screens->SwitchInterface(InterfaceManagerBase::Options);
    EXPECT_EQ(Log(), std::vector<std::string>{"show options"});
    EXPECT_TRUE(Probe(1)->IsShown());
    EXPECT_TRUE(Probe(1)->blocked);
    // The previous type is the play screen (1), the one the options opened over.
    EXPECT_EQ(screens->GetPreviousType(), 1);

    // From there to the menu: the play screen takes input again and goes with the options
    // (it must not stay shown under the menu).
    Log().clear();
    screens->SwitchInterface(InterfaceManagerBase::MainMenu);
    // The options are hidden before the play screen under them, and the menu is shown last.
    EXPECT_EQ(Log(), (std::vector<std::string>{"hide options", "hide play", "show menu"}));
    EXPECT_FALSE(Probe(1)->blocked);
    EXPECT_FALSE(Probe(1)->IsShown());

    // The current type again: shown again, the previous type kept.
    Log().clear();
    screens->SwitchInterface(InterfaceManagerBase::MainMenu);
    EXPECT_EQ(Log(), std::vector<std::string>{"show menu"});
    // Switching to the current type does not update the previous type, so it stays Options from
    // the switch before.
    EXPECT_EQ(screens->GetPreviousType(), InterfaceManagerBase::Options);

    // A type with a name but no screen changes nothing.
    Log().clear();
    // Final (20) has a name but no registered screen, so the switch is ignored and the current
    // type stays the menu.
    screens->SwitchInterface(InterfaceManagerBase::Final);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(screens->GetCurrentType(), InterfaceManagerBase::MainMenu);
}

TEST_F(InterfaceManagerTest, SetInterfaceWithoutANameShowsOrHidesTheCurrentScreenAndReachesEveryScreen) {
    Activate();
    SetInterface("", false);
    EXPECT_EQ(screens->GetCurrentType(), 0);
    // The probes sit at types 0, 1, 2, 3, 5 and 6 and log in that order; the loading and pause
    // screens are not probes and log nothing.
    EXPECT_EQ(Log(), (std::vector<std::string>{"hide menu", "menu got Q2DGameFeature::SetInterface",
                                               "play got Q2DGameFeature::SetInterface",
                                               "options got Q2DGameFeature::SetInterface",
                                               "credits got Q2DGameFeature::SetInterface",
                                               "escape got Q2DGameFeature::SetInterface",
                                               "choose got Q2DGameFeature::SetInterface"}))
        << "in ascending type order";
    EXPECT_DEATH(SetInterface("Nowhere"), "Unknown interface type!");
}

TEST_F(InterfaceManagerTest, AnEntitysEnableMessageReachesOnlyTheScreensThatWantIt) {
    Activate();
    // The interest count is shared across managers, so the test compares it with its starting
    // value rather than with zero.
    const int32_t interest = InterfaceManagerBase::GetEntityEnableInterest();
    Send(Actions::SetEnable::Create());
    EXPECT_TRUE(Log().empty()) << "no screen wants it";
    // A screen wants it itself or for a child view, to which it hands it on.
    Probe(InterfaceManagerBase::Credits)->WantEnable(true);
    RefPtr<ScreensTest::ProbeChildView> child = ScreensTest::ProbeChildView::Create();
    // The child does not want the message yet, so the play screen still gets nothing on the next
    // send.
    Probe(InterfaceManagerBase::PlayScreen)->AddChildView(child.Cast<ViewManager>());
    Send(Actions::SetEnable::Create());
    EXPECT_EQ(Log(), (std::vector<std::string>{"credits got Actions::SetEnable"}));
    Log().clear();
    child->WantEnable(true);
    child->WantEnable(true);  // asking twice counts once
    // Two more than at the start: one for the credits screen and one for the child, whose second
    // request is not counted.
    EXPECT_EQ(InterfaceManagerBase::GetEntityEnableInterest(), interest + 2);
    Send(Actions::SetEnable::Create());
    // The play screen (1) receives the message before the credits screen (3), following the
    // ascending order of types.
    EXPECT_EQ(Log(), (std::vector<std::string>{"play got Actions::SetEnable", "credits got Actions::SetEnable"}));
    // Once the views stop asking (or are gone), the message reaches no screen again.
    Log().clear();
    Probe(InterfaceManagerBase::Credits)->WantEnable(false);
    child = nullptr;
    // Releasing the child and deactivating the play screen leave the count back at its starting
    // value.
    Probe(InterfaceManagerBase::PlayScreen)->OnDeactivate();
    EXPECT_EQ(InterfaceManagerBase::GetEntityEnableInterest(), interest) << "a view let go of stops asking";
    Send(Actions::SetEnable::Create());
    EXPECT_TRUE(Log().empty());
    // Other messages still reach every screen.
    Log().clear();
    Send(Q2DGameFeature::HidePauseScreen::Create());
    // All six probe screens log the pause message, whether or not they asked for enable messages.
    EXPECT_EQ(std::count_if(Log().begin(), Log().end(), [](const std::string& entry) { return entry.find(" got ") != std::string::npos; }), 6);
}

TEST_F(InterfaceManagerTest, KeysGoToTheListenersAndToNoScreen) {
    Activate();
    RefPtr<ScreensTest::KeyListener> listener = ScreensTest::KeyListener::Create();
    screens->AddKeyListener(listener.Cast<Conditions::Condition>());
    // The key message reaches the listener and no screen logs it.
    Send(Q2DInputFeature::KeyPressed::Create());
    EXPECT_EQ(listener->keys, 1);
    EXPECT_TRUE(Log().empty());
    screens->RemoveKeyListener(listener.Cast<Conditions::Condition>());
    Send(Q2DInputFeature::KeyPressed::Create());
    // After removal the listener is no longer called, so its count stays at 1.
    EXPECT_EQ(listener->keys, 1);
}

TEST_F(InterfaceManagerTest, OverlaysBlockTheScreenBelowAndStopGameTime) {
    Activate();
    SetInterface("PlayScreen");
    // The options open over the play screen, block its input and pause the clock.
    screens->ShowOptions();
    EXPECT_TRUE(screens->IsOptionsShown());
    EXPECT_TRUE(Probe(2)->IsShown());
    EXPECT_TRUE(Probe(1)->blocked);
    EXPECT_TRUE(clock->IsPaused());
    screens->HideOptions();
    // The second close finds nothing open, and the pause count stays at 0 rather than going below
    // it.
    screens->HideOptions();
    EXPECT_FALSE(Probe(1)->blocked);
    EXPECT_EQ(clock->GetPauseCount(), 0) << "an extra close is harmless";

    // A SetEscapeWindow message with show set opens the escape screen, which blocks and pauses
    // like the options.
    RefPtr<Q2DGameFeature::SetEscapeWindow> open = Q2DGameFeature::SetEscapeWindow::Create();
    open->show = true;
    Send(open.Cast<Messaging::Message>());
    EXPECT_TRUE(screens->IsEscapeShown());
    EXPECT_TRUE(Probe(1)->blocked);
    EXPECT_TRUE(clock->IsPaused());
    Log().clear();
    screens->HideEscape();
    EXPECT_FALSE(screens->IsEscapeShown());
    EXPECT_FALSE(clock->IsPaused());
    // The pause message is found through the menu probe's log entry, since every probe logs the
    // messages it receives.
    EXPECT_NE(std::find(Log().begin(), Log().end(), "menu got Q2DGameFeature::HidePauseScreen"), Log().end())
        << "closing the escape screen ends a pause";
}

TEST_F(InterfaceManagerTest, EscapeStaysClosedWhileNotAllowedUntilTheGameIsReset) {
    Activate();
    RefPtr<Q2DGameFeature::SetEscape> forbid = Q2DGameFeature::SetEscape::Create();
    forbid->enabled = false;
    // Escape is forbidden, so the open request below is ignored and game time keeps running.
    Send(forbid.Cast<Messaging::Message>());
    RefPtr<Q2DGameFeature::SetEscapeWindow> open = Q2DGameFeature::SetEscapeWindow::Create();
    open->show = true;
    Send(open.Cast<Messaging::Message>());
    EXPECT_FALSE(screens->IsEscapeShown());
    EXPECT_FALSE(clock->IsPaused());
    // The game reset allows escape again, and the same message now opens it.
    screens->OnResetGame();
    Send(open.Cast<Messaging::Message>());
    EXPECT_TRUE(screens->IsEscapeShown());

    // Nor does it open while the loading screen is up.
    screens->HideEscape();
    LoadScreen("Load");
    Send(open.Cast<Messaging::Message>());
    EXPECT_FALSE(screens->IsEscapeShown());
}

TEST_F(InterfaceManagerTest, TheLoadingHandshakeFrameByFrame) {
    Activate();
    ASSERT_FALSE(Covered()) << "the activation's request does not cover the game";
    // Requests are compared with this count, since activation already made some.
    const int requestsBefore = renderer->Requests();

    // "Load" shows the loading screen at once and issues one capture request for the picture.
    LoadScreen("Load");
    EXPECT_TRUE(Covered());
    EXPECT_TRUE(ui->IsLoadScreenShown()) << "up at once";
    EXPECT_EQ(renderer->Requests(), requestsBefore + 1) << "the frame on screen is captured";
    RefPtr<BaseLoadingView> loading = screens->GetLoadingView();
    // The captured back buffer holds the letterbox borders; the picture leaves them out.
    EXPECT_FLOAT_EQ(loading->GetPicture()->GetUV().x(), 0.1f);
    EXPECT_FLOAT_EQ(loading->GetPicture()->GetUV().z(), 0.9f);

    // A second "Load" while one is held changes nothing.
    LoadScreen("Load");
    EXPECT_EQ(renderer->Requests(), requestsBefore + 1);

    // The level switch waits three frames; the request is not ready, so the screen stays.
    for (int frame = 0; frame < 3; frame++) {
        Frame(0.1);
        EXPECT_TRUE(screens->IsReadyForLevelSwitch());
        EXPECT_TRUE(Covered()) << "frame " << frame;
    }
    LoadScreen("Clean");
    EXPECT_TRUE(Covered()) << "until the renderer completes it";
    Frame(0.1);  // the renderer completes the request at the end of this frame
    EXPECT_TRUE(Covered());

    // The fade starts: no longer counted as up, the picture brightens and fades.
    Frame(0.1);
    EXPECT_FALSE(Covered());
    EXPECT_TRUE(loading->IsFading());
    EXPECT_TRUE(ui->IsLoadScreenShown());
    EXPECT_NEAR(loading->GetPicture()->GetColor().w(), 1.0f - 0.1f / 0.3f, 1e-5);
    EXPECT_FLOAT_EQ(loading->GetPicture()->GetColor().x(), 1.0f);
    EXPECT_FALSE(loading->GetLoadingText()->GetVisibleFlag());

    // Paused game time holds the fade.
    timeManager->PauseAllTimeSources();
    Frame(0.1);
    // With all time sources paused the frame adds nothing, so the alpha is unchanged.
    EXPECT_NEAR(loading->GetPicture()->GetColor().w(), 1.0f - 0.1f / 0.3f, 1e-5);
    timeManager->ContinueAllTimeSources();
    Frame(0.1);
    // Two running frames make 0.2 s of fade: alpha 1 - 0.2 / 0.3, about 0.333.
    EXPECT_NEAR(loading->GetPicture()->GetColor().w(), 1.0f - 0.2f / 0.3f, 1e-5);
    // 0.25 s more brings the fade to 0.45 s, past 0.3 s, so it ends in this frame: alpha back to
    // 1, red 0.7, and the text shown again.
    Frame(0.25);
    EXPECT_FALSE(loading->IsFading());
    EXPECT_FALSE(ui->IsLoadScreenShown()) << "hidden in the frame the fade ends";
    EXPECT_FLOAT_EQ(loading->GetPicture()->GetColor().w(), 1.0f);
    EXPECT_FLOAT_EQ(loading->GetPicture()->GetColor().x(), 0.7f);
    EXPECT_TRUE(loading->GetLoadingText()->GetVisibleFlag());

    // "Clean" with none held and an unknown phase are ignored.
    LoadScreen("Clean");
    LoadScreen("Unload");
    Frame(0.1);
    EXPECT_FALSE(Covered());
    EXPECT_FALSE(ui->IsLoadScreenShown());
    // Neither message issued a capture, so the request count is the same as after the first
    // "Load".
    EXPECT_EQ(renderer->Requests(), requestsBefore + 1);
}

TEST_F(InterfaceManagerTest, LevelSwitchesBackToBackNeverLeaveTheScreenUp) {
    Activate();
    // The next switch's "Load" comes with the frame after the last one's "Clean", before the
    // renderer has completed that request, and again in the middle of the fade.
    for (int round = 0; round < 3; round++) {
        LoadScreen("Load");
        for (int frame = 0; frame < 3; frame++) Frame(0.05);
        LoadScreen("Clean");
        // Only the first round sends this second "Load", while the request from that round is
        // still held.
        if (round == 0) LoadScreen("Load");  // ignored: the last request is still held
        Frame(0.05);
        Frame(0.05);
    }
    // At most 20 frames are allowed for a fade to finish, so a screen that stays up fails the
    // checks below instead of looping forever.
    for (int frame = 0; frame < 20 && ui->IsLoadScreenShown(); frame++) Frame(0.05);
    EXPECT_FALSE(Covered());
    EXPECT_FALSE(ui->IsLoadScreenShown());
    EXPECT_FALSE(screens->GetLoadingView()->IsFading());
}

TEST_F(InterfaceManagerTest, TheLoadingScreenCoversTheFirstSwitchBeforeAnySceneFrame) {
    // No activation frames are run here, so the activation's request is still held when "Load"
    // arrives.
    screens = ProbeInterfaceManager::Create();
    screens->OnActivate();
    const int requests = renderer->Requests();
    LoadScreen("Load");
    EXPECT_TRUE(Covered());
    EXPECT_EQ(renderer->Requests(), requests) << "the renderer still holds the activation's request";
    Frame(0.1);
    EXPECT_TRUE(Covered()) << "not ready until \"Clean\"";
    LoadScreen("Clean");
    Frame(0.1);
    Frame(0.1);
    EXPECT_FALSE(Covered());
    for (int frame = 0; frame < 10 && ui->IsLoadScreenShown(); frame++) Frame(0.1);
    EXPECT_FALSE(ui->IsLoadScreenShown());
}

TEST_F(InterfaceManagerTest, ThePauseScreenStopsTimeOnceAndRestoresIt) {
    Activate();
    EXPECT_FALSE(screens->IsPauseScreenShown());
    Send(Q2DGameFeature::ShowPauseScreen::Create());
    // The second show finds the screen already up and does not pause the clock again.
    Send(Q2DGameFeature::ShowPauseScreen::Create());
    EXPECT_TRUE(screens->IsPauseScreenShown());
    EXPECT_EQ(clock->GetPauseCount(), 1) << "repeated messages pause once";
    EXPECT_FALSE(ui->IsInputEnabled());
    Send(Q2DGameFeature::HidePauseScreen::Create());
    // The second hide finds nothing shown, and the pause count stays at 0.
    Send(Q2DGameFeature::HidePauseScreen::Create());
    EXPECT_FALSE(screens->IsPauseScreenShown());
    EXPECT_EQ(clock->GetPauseCount(), 0);
    EXPECT_TRUE(ui->IsInputEnabled());
}

TEST_F(InterfaceManagerTest, TheEscapeKeyClosesTheOptionsAndTogglesTheEscapeScreen) {
    RefPtr<Input::InputServer> input = Input::InputServer::Create();
    input->Open();
    RefPtr<Input::Keyboard> keyboard = input->GetDefaultKeyboard();
    ASSERT_TRUE(keyboard.IsValid());
    // Each call is one press: the key down, one frame in which the manager sees it, then the key
    // up and an input frame that passes the release.
    auto escape = [&] {
        Input::InputEvent down(Input::InputEvent::KeyDown);
        down.SetKey(Input::Key::Escape);
        keyboard->OnEvent(down);
        Frame(0.1);
        Input::InputEvent up(Input::InputEvent::KeyUp);
        up.SetKey(Input::Key::Escape);
        keyboard->OnEvent(up);
        input->BeginFrame();
        input->EndFrame();
    };
    Activate();
    SetInterface("PlayScreen");
    screens->ShowOptions();
    // With the options open, the first press closes them and opens the escape screen.
    escape();
    EXPECT_FALSE(screens->IsOptionsShown()) << "the options close first";
    EXPECT_TRUE(screens->IsEscapeShown());
    escape();
    // The second press closes the escape screen and leaves no pause behind.
    EXPECT_FALSE(screens->IsEscapeShown());
    EXPECT_EQ(clock->GetPauseCount(), 0);

    // Nothing while the loading screen is up or fades.
    LoadScreen("Load");
    escape();
    EXPECT_FALSE(screens->IsEscapeShown());
    input->Close();
}

}  // namespace
