// The interface manager in the real program on the demo content (null window back end, in a
// child process, tests/integration/inprocessgame.h): created from the blueprints, it takes
// the level switch's loading-screen handshake, covers the switch from the menu to the hall
// and shows the play screen there.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/gameapp.h"
#include "coreui/uimanager.h"
#include "game/basegamefeatureunit.h"
#include "screens/interfacemanager.h"
#include "screens/views/baseloadingview.h"
#include "screens/views/quarvelworldplayscreenview.h"
#include "script/partners.h"
#include "script/partners/interfacepartner.h"
#include "tests/integration/inprocessgame.h"

namespace {

using InProcessGame::Frames;
using InProcessGame::FramesUntil;

int PlayMenuToHall() {
    GameApp app;
    app.SetCmdLineArgs(CmdLine(String("")));
    if (!app.Open()) return 10;
    if (!InterfaceManager::HasInstance()) return 11;
    InterfaceManager* screens = InterfaceManager::Instance();
    // The scripts, properties and managers find it by name.
    if (Script::Partners::FindAs<Script::InterfacePartner>("InterfaceManager") != screens) return 12;
    if (!screens->GetLoadingView().IsValid() || !screens->GetPauseView().IsValid()) return 13;
    // The start-up request completes and its fade runs out.
    if (!FramesUntil([&] { return !screens->IsLoadScreenShown() && !screens->GetLoadingView()->IsFading(); })) {
        std::printf("the start-up load request never completed\n");
        return 14;
    }
    BaseGameFeatureUnit* unit = BaseGameFeatureUnit::Instance();
    if (unit->GetCurrentLevel() != "menu_final") return 15;
    if (screens->GetCurrentType() != InterfaceManagerBase::MainMenu) return 16;

    unit->SetLevelToSwitch("demo_hall");
    Frames(1);
    // "Load" came with the first frame of the switch: the screen is up, the old level still there.
    if (!screens->IsLoadScreenShown() || !CoreUI::UIManager::Instance()->IsLoadScreenShown()) return 20;
    if (unit->GetCurrentLevel() != "menu_final") return 21;
    if (!FramesUntil([&] { return unit->GetLevelToSwitch().IsEmpty(); })) return 22;
    if (unit->GetCurrentLevel() != "demo_hall") return 23;
    if (!FramesUntil([&] { return !CoreUI::UIManager::Instance()->IsLoadScreenShown(); })) {
        std::printf("the loading screen stayed up after the switch\n");
        return 24;
    }
    if (screens->IsLoadScreenShown() || screens->GetLoadingView()->IsFading()) return 25;
    if (screens->GetCurrentType() != InterfaceManagerBase::PlayScreen) return 26;
    RefPtr<ViewContainer> play = screens->GetView(InterfaceManagerBase::PlayScreen);
    if (!play.IsValid() || !play->IsShown()) return 27;
    if (!play->FindWindow("playscreen").IsValid() || play->FindWindow("playscreen")->IsHidden()) return 28;
    app.Close();
    return 0;
}

TEST(InterfaceManagerTest, TheMenuSwitchesToTheHallThroughTheLoadingScreenAndShowsThePlayScreen) {
    const std::string home = InProcessGame::DemoHome();
    ASSERT_TRUE(std::filesystem::exists(home + "/export/ui/playscreen.xml")) << "no demo content in " << home;
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, PlayMenuToHall);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
}

}  // namespace
