// The interface manager in the real program on the demo content (null window back end, in a
// child process, tests/integration/inprocessgame.h): created from the blueprints, it takes
// the level switch's loading-screen handshake, covers the switch from the menu to the hall
// and shows the play screen there; the loading text is there from the first covered frame
// of every switch.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/gameapp.h"
#include "coreui/canvas.h"
#include "coreui/uievent.h"
#include "coreui/uimanager.h"
#include "game/basegamefeatureunit.h"
#include "managers/changeplayermanager.h"
#include "screens/interfacemanager.h"
#include "screens/views/baseloadingview.h"
#include "screens/views/quarvelworldplayscreenview.h"
#include "script/partners.h"
#include "script/partners/interfacepartner.h"
#include "tests/integration/inprocessgame.h"
#include "uirender/fontserver.h"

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
    // A first start: the player choice opens over the menu; its "ok" makes player 1 with the
    // default name and returns to the menu.
    if (screens->GetCurrentType() != InterfaceManagerBase::ChoosePlayer) return 16;
    RefPtr<ViewContainer> choice = screens->GetView(InterfaceManagerBase::ChoosePlayer);
    RefPtr<CoreUI::UIEvent> ok = CoreUI::UIEvent::Create();
    ok->SetSender(choice->GetFirstWindow()->GetCanvas()->FindChildById("ok"));
    ok->SetType(CoreUI::UIEvent::ButtonDown);
    ok->SetButton(CoreUI::UIEvent::LeftButton);
    choice->HandleMessage(ok.Cast<Messaging::Message>());
    if (screens->GetCurrentType() != InterfaceManagerBase::MainMenu || choice->IsShown()) return 17;
    if (ChangePlayerManager::Instance()->GetPlayerName() != "Player") return 18;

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

// Back and forth between the hall and the study: from the frame after "Load" until the
// request completes, the loading text is drawn (its glyph quads laid out) with the picture,
// so the covered frames repeat the first one. Its font is not used by the levels: it went
// with the text at the end of each switch and had to load again.
int SwitchBackAndForth() {
    GameApp app;
    app.SetCmdLineArgs(CmdLine(String("")));
    if (!app.Open()) return 10;
    InterfaceManager* screens = InterfaceManager::Instance();
    BaseGameFeatureUnit* unit = BaseGameFeatureUnit::Instance();
    if (!InProcessGame::SwitchTo("demo_hall")) return 11;
    const RefPtr<CoreUI::Text> text = screens->GetLoadingView()->GetLoadingText();
    if (!text.IsValid()) return 12;
    const char* const levels[] = {"demo_study", "demo_hall", "demo_study"};
    for (int s = 0; s < 3; s++) {
        unit->SetLevelToSwitch(levels[s]);
        Frames(1);  // "Load": the last frame of the old level is captured
        if (!screens->IsLoadScreenShown()) return 20 + s;
        for (int frame = 1; screens->IsLoadScreenShown() && frame < 2000; frame++) {
            Frames(1);
            if (!screens->IsLoadScreenShown()) break;
            const QuarvelText::FontServer::TextCacheEntry* entry =
                QuarvelText::FontServer::Instance()->FindCacheEntry(text->GetRenderId());
            if (!entry || entry->quads.IsEmpty()) {
                std::printf("switch to %s: covered frame %d without the loading text\n", levels[s], frame);
                std::fflush(stdout);
                return 30 + s;
            }
        }
        if (!InProcessGame::SwitchTo(levels[s])) return 40 + s;
    }
    app.Close();
    return 0;
}

TEST(InterfaceManagerTest, TheLoadingTextIsDrawnFromTheFirstCoveredFrameOfEverySwitch) {
    const std::string home = InProcessGame::DemoHome();
    ASSERT_TRUE(std::filesystem::exists(home + "/export/ui/levelswitch.xml")) << "no demo content in " << home;
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, SwitchBackAndForth);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
}

}  // namespace
