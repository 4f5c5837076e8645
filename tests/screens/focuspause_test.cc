// The pause screen that a lost focus brings up, driven as in the game: focus events through
// the input server's mouse, the scene's input manager once a frame, the interface manager
// found by its class among the game's managers, and its pause screen. The focus back ends
// the pause and gives the input back as the pause found it.
#include <gtest/gtest.h>

#include "game/featureunit.h"
#include "game/gameserver.h"
#include "render/input/inputevent.h"
#include "render/input/inputserver.h"
#include "scene2d/q2dinputmanager.h"
#include "screens/interfacemanagerbase.h"
#include "screens/views/basepauseview.h"
#include "tests/screens/screensworld.h"

namespace ScreensTest {

// The loading and pause screens only.
class PauseOnlyInterfaceManager : public InterfaceManagerBase {
    VANTRIS_DECLARE_CLASS(PauseOnlyInterfaceManager)
    void CreateViews() override {
        RegisterView(Loading, CreateView("BaseLoadingView", "levelswitch.xml"));
        RegisterView(Pause, CreateView("BasePauseView", "pause.xml"));
    }
};

}  // namespace ScreensTest

VANTRIS_IMPLEMENT_CLASS(ScreensTest::PauseOnlyInterfaceManager, "TSPO", InterfaceManagerBase)

namespace {

class FocusPauseTest : public ScreensTest::ScreensWorld {
protected:
    void SetUp() override {
        ScreensWorld::SetUp();
        WriteWindows("levelswitch.xml", {{"levelswitch", "<Label id=\"switch\" position=\"0,0\" size=\"64,64\"/>"}});
        WriteWindows("pause.xml", {{"pause", ""}});
        input = Input::InputServer::Create();
        input->Open();
        server = Game::GameServer::Create();
        server->Open();
        unit = FeatureUnit::Create();
        server->AttachFeatureUnit(unit);
        screens = ScreensTest::PauseOnlyInterfaceManager::Create();
        unit->AttachManager(screens.Cast<Game::Manager>());
        scene = Q2DInputManager::Create();
        unit->AttachManager(scene.Cast<Game::Manager>());
        // The activation's loading request completes with the first drawn frames.
        Frame();
        Frame();
        ASSERT_FALSE(screens->IsLoadScreenShown());
    }
    void TearDown() override {
        server->RemoveFeatureUnit(unit);
        server->Close();
        scene = nullptr;
        screens = nullptr;
        unit = nullptr;
        server = nullptr;
        input->Close();
        input = nullptr;
        ScreensWorld::TearDown();
    }
    /// One game frame: the input server's frame, then the managers' passes.
    void Frame() {
        Tick(0.02);
        input->BeginFrame();
        server->OnFrame();
        input->EndFrame();
        renderer->DrawFrame();
    }
    void Focus(Input::InputEvent::Type type) {
        input->PutEvent(Input::InputEvent(type));
        Frame();
    }

    RefPtr<Input::InputServer> input;
    RefPtr<Game::GameServer> server;
    RefPtr<FeatureUnit> unit;
    RefPtr<ScreensTest::PauseOnlyInterfaceManager> screens;
    RefPtr<Q2DInputManager> scene;
};

TEST_F(FocusPauseTest, TheFocusBackEndsThePauseItsLossBegan) {
    Focus(Input::InputEvent::FocusLost);
    Frame();
    EXPECT_TRUE(screens->IsPauseScreenShown());
    EXPECT_EQ(clock->GetPauseCount(), 1);
    EXPECT_FALSE(ui->IsInputEnabled());
    EXPECT_TRUE(scene->IsMuted());

    Focus(Input::InputEvent::FocusGained);
    EXPECT_FALSE(screens->IsPauseScreenShown()) << "the pause stays after the focus came back";
    EXPECT_EQ(clock->GetPauseCount(), 0);
    EXPECT_TRUE(ui->IsInputEnabled());
    EXPECT_FALSE(scene->IsMuted());
}

// A screen over the scene (the player choice, the options, the escape screen) or a script
// has muted the scene or the interface: a lost focus and its return leave them muted.
TEST_F(FocusPauseTest, InputMutedBeforeThePauseStaysMutedAfterIt) {
    const struct {
        bool sceneMuted, interfaceMuted;
    } cases[] = {{true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scene muted " << c.sceneMuted << ", interface muted " << c.interfaceMuted);
        scene->SetInputEnabled(!c.sceneMuted);
        ui->SetInputEnabled(!c.interfaceMuted);
        Focus(Input::InputEvent::FocusLost);
        ASSERT_TRUE(screens->IsPauseScreenShown());
        Focus(Input::InputEvent::FocusGained);
        ASSERT_FALSE(screens->IsPauseScreenShown());
        EXPECT_EQ(scene->IsMuted(), c.sceneMuted);
        EXPECT_EQ(ui->IsInputEnabled(), !c.interfaceMuted);
    }
}

}  // namespace
