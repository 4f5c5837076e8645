// The game mode in the game itself (child processes on the built demo content and one saved
// world, mouse events through the null window back end): easy mode, ticked in the options
// before the hall is entered, gives the help that hard mode gives (the hall's tutorial note,
// the hint button there, in the study and in the curios room); a new game after the ending
// is a fresh world of the shipped game, which records its own start mode, so the options let
// the player change the mode in it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "coreui/canvas.h"
#include "coreui/element.h"
#include "coreui/window.h"
#include "db/attr/attributes.h"
#include "game/basegamefeatureunit.h"
#include "game/globalattrsmanager.h"
#include "game/loaderserver.h"
#include "game/userprofile.h"
#include "game/messages/q2dgamefeature/closetutor.h"
#include "screens/interfacemanager.h"
#include "screens/messages/messagemanager.h"
#include "screens/views/baseoptionsview.h"
#include "screens/views/quarvelworldplayscreenbuttons.h"
#include "screens/views/quarvelworldplayscreenview.h"
#include "script/partners.h"
#include "tests/integration/inprocessgame.h"

namespace {

using InProcessGame::FramesUntil;

int Fail(int code, const std::string& why) {
    std::fprintf(stderr, "game mode: step %d failed: %s\n", code, why.c_str());
    return code;
}

InterfaceManager* Screens() { return InterfaceManager::Instance(); }

/// The element of the screen's window (its first one without a title), or null.
RefPtr<CoreUI::Element> Element(int32_t screen, const char* id, const char* window = nullptr) {
    RefPtr<ViewContainer> view = Screens()->GetView(screen);
    if (!view) return RefPtr<CoreUI::Element>();
    RefPtr<CoreUI::Window> w = window ? view->FindWindow(window) : view->GetFirstWindow();
    if (!w || !w->GetCanvas()) return RefPtr<CoreUI::Element>();
    return w->GetCanvas()->FindChildById(id);
}

/// Clicks the middle of the screen's element; false when it is not there.
bool Click(int32_t screen, const char* id, const char* window = nullptr) {
    RefPtr<CoreUI::Element> element = Element(screen, id, window);
    if (!element) return false;
    InProcessGame::ClickAt(element->GetPosition().x(), element->GetPosition().y());
    return true;
}

std::string Global(Attr::AttrId id) {
    GlobalAttrsManager* globals = GlobalAttrsManager::Instance();
    return globals->HasAttr(id) ? globals->GetString(id).AsCharPtr() : "<none>";
}

bool AtLevel(const char* level) {
    return BaseGameFeatureUnit::Instance()->GetCurrentLevel() == level && InProcessGame::LoadScreenGone();
}

QuarvelWorldPlayScreenButtons* HintButtons() {
    RefPtr<ViewContainer> view = Screens()->GetView(InterfaceManagerBase::PlayScreen);
    if (!view || !view->IsA(QuarvelWorldPlayScreenView::RTTI)) return nullptr;
    const RefPtr<ViewManager>& buttons = view.Cast<QuarvelWorldPlayScreenView>()->GetButtonsView();
    if (!buttons || !buttons->IsA(QuarvelWorldPlayScreenButtons::RTTI)) return nullptr;
    return static_cast<QuarvelWorldPlayScreenButtons*>(buttons.Get());
}

bool HintButtonShown() {
    QuarvelWorldPlayScreenButtons* buttons = HintButtons();
    return buttons && buttons->IsHintVisible() && buttons->GetHintButton() && buttons->GetHintButton()->IsVisible();
}

bool TutorialShown() { return MessageManager::Instance()->GetCurrentCategory() == "Tutorial"; }

/// Opens the options over the menu, presses the mode's button and closes them with "ok";
/// 0, or the step that failed.
int TickMode(const char* button) {
    Screens()->ShowOptions();
    if (!FramesUntil([] { return Screens()->IsOptionsShown(); })) return Fail(1, "the options did not open");
    if (!Click(InterfaceManagerBase::Options, button)) return Fail(2, std::string("no ") + button);
    if (!Click(InterfaceManagerBase::Options, "ok")) return Fail(3, "no 'ok' in the options");
    if (!FramesUntil([] { return !Screens()->IsOptionsShown(); })) return Fail(4, "'ok' did not close the options");
    return 0;
}

class EasyModeTest : public InProcessGame::SavedWorldTest {
protected:
    EasyModeTest() : SavedWorldTest(2) {}
};

TEST_F(EasyModeTest, EasyTickedBeforeTheHallGivesTheNoteAndTheHintButtonInTheHallTheStudyAndTheCurios) {
    const int played = RunGame([] {
        if (!FramesUntil([] { return AtLevel("menu_final"); })) return Fail(10, "no menu");
        if (Global(Attr::StartMode) != "HardMode") return Fail(11, "start mode " + Global(Attr::StartMode));
        if (const int failed = TickMode("easy_mode_rect")) return failed;
        if (Global(Attr::GameMode) != "EasyMode") return Fail(12, "game mode " + Global(Attr::GameMode));

        if (!InProcessGame::SwitchTo("demo_hall")) return Fail(20, "no hall");
        if (!FramesUntil(TutorialShown)) return Fail(21, "no tutorial note in the hall");
        if (!FramesUntil(HintButtonShown)) return Fail(22, "no hint button in the hall");
        Script::Partners::Send("MessageManager", RefPtr<Messaging::Message>(Q2DGameFeature::CloseTutor::Create()));
        if (!FramesUntil([] { return !TutorialShown(); })) return Fail(23, "the note stayed");

        const char* const rooms[] = {"demo_study", "room_hidden"};
        for (int i = 0; i < 2; i++) {
            if (!InProcessGame::SwitchTo(rooms[i])) return Fail(30 + i, std::string("no ") + rooms[i]);
            if (!FramesUntil([] { return HintButtons() && HintButtons()->IsStateRestored(); })) {
                return Fail(32 + i, std::string("the buttons' state was not restored in ") + rooms[i]);
            }
            if (!HintButtonShown()) return Fail(34 + i, std::string("no hint button in ") + rooms[i]);
        }
        if (Global(Attr::GameMode) != "EasyMode") return Fail(40, "game mode " + Global(Attr::GameMode));
        return 0;
    });
    ASSERT_EQ(played, 0) << output;
    EXPECT_EQ(Sql("SELECT GameMode, HintSave FROM _Globals;"), "EasyMode|true;");
    EXPECT_EQ(Sql("SELECT State FROM _Instance_Trigger WHERE Name = 'hall_intro';"), "completed");
}

// Easy ticked at the menu after the ending belongs to the finished game: "New game" starts a
// fresh world from the shipped one, in the start mode that world records, and its options
// let the player tick easy again.
TEST_F(EasyModeTest, ANewGameAfterTheEndingStartsInTheShippedStartModeAndItsModeCanBeChanged) {
    // A named player (the menu opens the player choice over itself for a nameless one).
    ASSERT_EQ(RunGame([] {
                  const RefPtr<UserProfile>& profile = LoaderServer::Instance()->GetCurrentProfile();
                  if (!profile) return 10;
                  profile->SetString("nickname", "Ann");
                  return profile->Save() && InProcessGame::SwitchTo("demo_hall") ? 0 : 11;
              }),
              0)
        << output;
    Sql("UPDATE _Instance_MiniGame SET GameStatus = 'completed';");
    const int played = RunGame([] {
        // The ending: the closing line in the study, the credits, back to the menu.
        if (!InProcessGame::SwitchTo("demo_study")) return Fail(10, "no study");
        if (!InProcessGame::DismissMessage()) return Fail(11, "no closing line");
        if (!FramesUntil([] { return AtLevel("credits"); })) return Fail(12, "no credits");
        InProcessGame::ClickAt(512.0f, 384.0f);
        if (!FramesUntil([] { return AtLevel("menu_final"); })) return Fail(13, "no menu after the credits");
        if (const int failed = TickMode("easy_mode_rect")) return failed;
        if (Global(Attr::GameMode) != "EasyMode") return Fail(14, "game mode " + Global(Attr::GameMode));

        // "New game", then yes to starting the tale again.
        if (!Click(InterfaceManagerBase::MainMenu, "play", "menu")) return Fail(20, "no 'play'");
        RefPtr<CoreUI::Element> yes = Element(InterfaceManagerBase::MainMenu, "start_yes", "menu");
        if (!yes || !FramesUntil([&] { return yes->GetVisibleFlag(); })) return Fail(21, "no question before a new game");
        if (!Click(InterfaceManagerBase::MainMenu, "start_yes", "menu")) return Fail(22, "no 'start_yes'");
        if (!FramesUntil([] { return AtLevel("demo_hall"); })) return Fail(23, "the new game did not enter the hall");
        if (Global(Attr::StartMode) != "HardMode" || Global(Attr::GameMode) != "HardMode") {
            return Fail(24, "new game's modes " + Global(Attr::StartMode) + "/" + Global(Attr::GameMode));
        }
        if (!FramesUntil(TutorialShown) || !FramesUntil(HintButtonShown)) return Fail(25, "no note or hint button");
        Script::Partners::Send("MessageManager", RefPtr<Messaging::Message>(Q2DGameFeature::CloseTutor::Create()));
        if (!FramesUntil([] { return !TutorialShown(); })) return Fail(26, "the note stayed");

        // The new game's start mode lets its options change the mode.
        if (const int failed = TickMode("easy_mode_rect")) return 30 + failed;
        if (Global(Attr::GameMode) != "EasyMode") return Fail(35, "game mode " + Global(Attr::GameMode));
        if (!HintButtonShown()) return Fail(36, "easy mode took the hint button away");
        return 0;
    });
    ASSERT_EQ(played, 0) << output;
    EXPECT_EQ(Sql("SELECT StartMode, GameMode FROM _Globals;"), "HardMode|EasyMode");
}

}  // namespace
