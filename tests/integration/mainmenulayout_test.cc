// The main menu's layout drawn through the real widget library in the running game: shown
// over the menu level as the "-layout" switch shows it, the UI renderer then holds
// the records of its buttons (their normal look from the atlas), its text, its flip-book,
// its particle effect and its video, beside the level's own scene records.
// The "-layout" switch beside the screens: a layout that a screen shows is drawn once.
// The game runs in a child process (tests/integration/inprocessgame.h).

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/gameapp.h"
#include "coreui/canvas.h"
#include "coreui/elements/button.h"
#include "coreui/uimanager.h"
#include "coreui/window.h"
#include "coreui/uievent.h"
#include "game/basegamefeatureunit.h"
#include "tests/integration/inprocessgame.h"
#include "screens/interfacemanager.h"
#include "screens/views/baseloadingview.h"
#include "uirender/coreuirendererbase.h"

namespace {

using InProcessGame::Frames;

// Attached windows read from the layout file that are shown (not hidden).
int ShownWindows(const char* layout) {
    int shown = 0;
    for (const RefPtr<CoreUI::Window>& window : CoreUI::UIManager::Instance()->GetAttachedWindows()) {
        if (window->IsAttached() && !window->IsHidden() && window->GetLayoutName() == layout) shown++;
    }
    return shown;
}

// The program's frames (the state handler's included) until the condition holds.
template <class Condition>
bool AppFramesUntil(GameApp& app, Condition condition) {
    for (int i = 0; i < 3000 && !condition(); i++) {
        if (!app.RunFrame()) return false;
    }
    return condition();
}

// The renderer's record of an element, or null (the renderer keeps them by draw order).
const CoreUI::UIRenderData* HeldRecord(const RefPtr<CoreUI::Element>& element) {
    const auto& records = CoreUIRendererBase::Instance()->GetRecords();
    for (int32_t i = 0; i < records.Size(); i++) {
        if (records.ValueAtIndex(i).record.id == element->GetRenderId()) return &records.ValueAtIndex(i).record;
    }
    return nullptr;
}

// Exit codes of the child name the step that failed.
void ShowMenuLayout() {
    GameApp app;
    app.SetCmdLineArgs(CmdLine(String("")));
    if (!app.Open()) _exit(10);
    if (BaseGameFeatureUnit::Instance()->GetCurrentLevel() != "menu_final") _exit(11);
    Frames(2);
    // The first window shows, the others wait hidden (as the menu screen will keep them).
    const Array<RefPtr<CoreUI::Window>> windows = CoreUI::UIManager::Instance()->LoadLayout("mainmenu.xml", true);
    if (windows.Size() != 2 || windows[0]->GetTitle() != "menu" || windows[1]->GetTitle() != "exit") _exit(12);
    windows[1]->Hide();
    Frames(3);
    const RefPtr<CoreUI::Canvas>& menu = windows[0]->GetCanvas();

    for (const char* id : {"play", "options", "credits", "exit", "change_profile_button"}) {
        RefPtr<CoreUI::Element> button = menu->FindChildById(id);
        const CoreUI::UIRenderData* record = button.IsValid() ? HeldRecord(button) : nullptr;
        if (record == nullptr) _exit(20);
        if (record->kind != CoreUI::UIRenderData::ElementQuad || record->texture != "ui/mainmenu") _exit(21);
        if (record->cornerUV[0].x() != button.Cast<CoreUI::Button>()->GetStateUV(CoreUI::Button::Normal).x()) {
            _exit(22);
        }
    }
    const CoreUI::UIRenderData* text = HeldRecord(menu->FindChildById("welcome_player"));
    if (text == nullptr || text->kind != CoreUI::UIRenderData::Text || text->Extras().text != "Welcome") _exit(30);
    const CoreUI::UIRenderData* lantern = HeldRecord(menu->FindChildById("lantern"));
    if (lantern == nullptr || lantern->texture != "ui/mainmenu") _exit(31);
    const CoreUI::UIRenderData* sparkle = HeldRecord(menu->FindChildById("star_sparkle"));
    if (sparkle == nullptr || sparkle->Extras().particleName != "sparkle/sparkle") _exit(32);
    const CoreUI::UIRenderData* talker = HeldRecord(menu->FindChildById("menu_talker"));
    if (talker == nullptr || talker->Extras().videoName != "video:talker/talker.ogv" || talker->Extras().visible) _exit(33);
    // The hidden "resume" button and the exit window draw nothing.
    if (HeldRecord(menu->FindChildById("resume")) != nullptr) _exit(34);
    if (HeldRecord(windows[1]->GetCanvas()->FindChildById("yes")) != nullptr) _exit(35);
    app.Close();
    _exit(0);
}

TEST(MainMenuLayoutTest, MenuLayoutReachesTheRendererBesideTheLevelsRecords) {
    const std::string home = InProcessGame::DemoHome();
    ASSERT_TRUE(std::filesystem::exists(home + "/export/ui/mainmenu.xml")) << "no demo content in " << home;
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, [] {
        ShowMenuLayout();
        return 0;
    });
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
}

}  // namespace

namespace {

// "-layout mainmenu.xml,credits.xml,options.xml" on a first start: the menu screen shows its
// own menu (the player choice over it, then alone), so the switch adds no second copy of it;
// the credits and the options, which no screen shows yet, come up from the switch; the
// options' copy goes once the options screen opens.
int ShowLayoutsBesideTheScreens() {
    GameApp app;
    app.SetCmdLineArgs(CmdLine(String("-layout mainmenu.xml,credits.xml,options.xml")));
    if (!app.Open()) return 10;
    InterfaceManager* screens = InterfaceManager::Instance();
    if (!AppFramesUntil(app, [&] {
            return !screens->IsLoadScreenShown() && !screens->GetLoadingView()->IsFading() &&
                   ShownWindows("credits.xml") > 0;
        })) {
        return 11;
    }
    if (screens->GetCurrentType() != InterfaceManagerBase::ChoosePlayer) return 12;
    std::printf("menu windows shown under the player choice: %d\n", ShownWindows("mainmenu.xml"));
    if (ShownWindows("mainmenu.xml") != 1) return 13;
    if (ShownWindows("credits.xml") != 1) return 14;

    RefPtr<ViewContainer> choice = screens->GetView(InterfaceManagerBase::ChoosePlayer);
    RefPtr<CoreUI::UIEvent> ok = CoreUI::UIEvent::Create();
    ok->SetSender(choice->GetFirstWindow()->GetCanvas()->FindChildById("ok"));
    ok->SetType(CoreUI::UIEvent::ButtonDown);
    ok->SetButton(CoreUI::UIEvent::LeftButton);
    choice->HandleMessage(ok.Cast<Messaging::Message>());
    for (int i = 0; i < 3; i++) app.RunFrame();
    if (screens->GetCurrentType() != InterfaceManagerBase::MainMenu) return 20;
    std::printf("menu windows shown with the menu: %d\n", ShownWindows("mainmenu.xml"));
    if (ShownWindows("mainmenu.xml") != 1) return 21;
    // The one shown is the screen's: its "play" button is the one the renderer holds.
    int playRecords = 0;
    for (const RefPtr<CoreUI::Window>& window : CoreUI::UIManager::Instance()->GetAttachedWindows()) {
        if (window->GetLayoutName() != "mainmenu.xml" || !window->GetCanvas().IsValid()) continue;
        RefPtr<CoreUI::Element> play = window->GetCanvas()->FindChildById("play");
        if (play.IsValid() && HeldRecord(play) != nullptr) playRecords++;
    }
    if (playRecords != 1) return 22;
    if (ShownWindows("credits.xml") != 1) return 23;

    if (ShownWindows("options.xml") != 1) return 30;
    screens->ShowOptions();
    app.RunFrame();
    if (ShownWindows("options.xml") != 1) return 31;
    if (!screens->GetView(InterfaceManagerBase::Options)->IsShown()) return 32;
    for (const RefPtr<CoreUI::Window>& window : CoreUI::UIManager::Instance()->GetAttachedWindows()) {
        if (window->GetLayoutName() == "options.xml" && !window->IsHidden() &&
            screens->GetView(InterfaceManagerBase::Options)->GetFirstWindow() != window) {
            return 33;
        }
    }
    app.Close();
    return 0;
}

TEST(MainMenuLayoutTest, LayoutSwitchAddsNoSecondCopyOfAScreensLayout) {
    const std::string home = InProcessGame::DemoHome();
    ASSERT_TRUE(std::filesystem::exists(home + "/export/ui/credits.xml")) << "no demo content in " << home;
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, ShowLayoutsBesideTheScreens);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
}

}  // namespace
