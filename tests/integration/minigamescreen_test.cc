// The elements a mini-game puts on the play screen stay in its room, in the game itself (a
// child process on the built demo content, mouse events through the null window back end):
// the magic dust's goal line and its bar, one mote caught, are not drawn in the study, the
// hall, nor the hall again after the menu and "Continue" once the room is left unfinished by
// its way back, and are drawn again as they were when the room is entered again; the other
// rooms whose games put elements there leave none of them behind in the study either.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "coreui/canvas.h"
#include "coreui/window.h"
#include "db/attr/attributes.h"
#include "game/basegamefeatureunit.h"
#include "minigames/magicdust.h"
#include "minigames/minigamesmanagerbase.h"
#include "screens/interfacemanager.h"
#include "tests/integration/inprocessgame.h"
#include "tests/integration/screenelements.h"

namespace {

using InProcessGame::ClickElement;
using InProcessGame::Drawn;
using InProcessGame::FramesUntil;

bool InLevel(const char* level) {
    BaseGameFeatureUnit* unit = BaseGameFeatureUnit::Instance();
    return FramesUntil([&] {
        return unit->GetCurrentLevel() == level && unit->GetLevelToSwitch().IsEmpty() && InProcessGame::LoadScreenGone();
    });
}

bool EnterThrough(const char* spot, const char* level) { return InProcessGame::ClickEntity(spot) && InLevel(level); }

RefPtr<MiniGame> RunningGame(const char* name) {
    MiniGamesManagerBase* games = MiniGamesManagerBase::Instance();
    // A room's game is started by its level's start trigger, a frame after the level shows.
    if (!FramesUntil([&] { return games->FindGame(name).IsValid() && games->FindGame(name)->GetState() == MiniGame::Running; })) {
        return RefPtr<MiniGame>();
    }
    return games->FindGame(name);
}

/// The play screen's window that the games put their elements on.
RefPtr<CoreUI::Window> ButtonsWindow() {
    RefPtr<ViewContainer> play = InterfaceManager::Instance()->GetView(InterfaceManagerBase::PlayScreen);
    return play.IsValid() ? play->FindWindow("buttons") : RefPtr<CoreUI::Window>();
}

/// The elements of the play screen's "buttons" window.
std::set<CoreUI::Element*> ButtonsElements() {
    std::set<CoreUI::Element*> elements;
    const RefPtr<CoreUI::Window> window = ButtonsWindow();
    if (!window.IsValid() || !window->GetCanvas().IsValid()) return elements;
    for (const RefPtr<CoreUI::Element>& child : window->GetCanvas()->GetChildren()) elements.insert(child.Get());
    return elements;
}

/// The drawn elements of the "buttons" window that are not among its own (`layout`): those
/// the games put there.
std::set<CoreUI::Element*> DrawnGameElements(const std::set<CoreUI::Element*>& layout) {
    std::set<CoreUI::Element*> drawn;
    const RefPtr<CoreUI::Window> window = ButtonsWindow();
    if (!window.IsValid() || !window->GetCanvas().IsValid()) return drawn;
    for (const RefPtr<CoreUI::Element>& child : window->GetCanvas()->GetChildren()) {
        if (!layout.count(child.Get()) && Drawn(child)) drawn.insert(child.Get());
    }
    return drawn;
}

int Fail(int code, const char* what) {
    std::printf("step %d: %s\n", code, what);
    std::fflush(stdout);
    return code;
}

/// The three elements of the dust's goal and bar; which of them the player sees, "frame fill
/// goal" as 0 and 1.
std::string DustShown(const MagicDust* game) {
    std::string shown;
    shown += Drawn(game->GetProgressFrame().Cast<CoreUI::Element>()) ? '1' : '0';
    shown += Drawn(game->GetProgressFill().Cast<CoreUI::Element>()) ? '1' : '0';
    shown += Drawn(game->GetGoalText().Cast<CoreUI::Element>()) ? '1' : '0';
    return shown;
}

int LeaveTheDustUnfinishedAndComeBack() {
    if (!InProcessGame::SwitchTo("demo_study")) return Fail(10, "no study");
    if (!EnterThrough("study_to_magicdust", "room_magicdust")) return Fail(11, "the study's door did not lead to the dust");
    RefPtr<MiniGame> running = RunningGame("magicDust");
    if (!running.IsValid()) return Fail(12, "the dust's game did not start");
    auto* game = static_cast<MagicDust*>(running.Get());
    if (!FramesUntil([&] { return DustShown(game) == "111"; })) return Fail(13, "the goal and the bar are not drawn in the room");

    // One mote caught: the jar over a free mote and a click there (the motes drift meanwhile,
    // so a miss is tried again); then the bar's fill at its new size.
    for (int round = 0; round < 100 && game->GetProgress() == 0.0f; round++) {
        const MagicDust::DustRecord& mote = game->GetDustRecords()[0];
        if (mote.caught) break;
        InProcessGame::ClickAt(mote.position.x() - 12.0f, mote.position.y() - 12.0f);
    }
    if (game->GetProgress() <= 0.0f || game->GetProgress() >= 100.0f) return Fail(20, "no mote caught");
    const float progress = game->GetProgress();
    const RefPtr<CoreUI::EQuad> fill = game->GetProgressFill();
    if (!FramesUntil([&] { return !fill->animator.IsValid(); })) return Fail(21, "the fill does not stop growing");
    const float2 fillSize = fill->GetSize();
    if (fillSize.x() <= 0.0f) return Fail(22, "the fill shows nothing caught");

    // Left unfinished by the way back: nothing of it in the study, the hall, nor the hall
    // again after the menu and "Continue".
    if (!EnterThrough("dust_to_study", "demo_study")) return Fail(30, "the way back did not lead to the study");
    InProcessGame::Frames(3);
    if (DustShown(game) != "000") return Fail(31, ("in the study: " + DustShown(game)).c_str());
    if (!InProcessGame::SwitchTo("demo_hall")) return Fail(32, "no hall");
    InProcessGame::Frames(3);
    if (DustShown(game) != "000") return Fail(33, ("in the hall: " + DustShown(game)).c_str());
    if (!ClickElement(InterfaceManagerBase::PlayScreen, "buttons", "menu") || !InLevel(BaseGameFeatureUnit::MenuLevel)) {
        return Fail(34, "the menu button did not lead to the menu");
    }
    // The game was opened straight into the study: the menu asks for the player first.
    if (!ClickElement(InterfaceManagerBase::ChoosePlayer, "choose_player", "ok")) return Fail(35, "no player choice");
    if (!ClickElement(InterfaceManagerBase::MainMenu, "menu", "resume") || !InLevel("demo_hall")) {
        return Fail(36, "\"Continue\" did not lead back to the hall");
    }
    InProcessGame::Frames(3);
    if (DustShown(game) != "000") return Fail(37, ("in the hall after the menu: " + DustShown(game)).c_str());

    // Back in the room: the same goal and bar, the caught mote still counted.
    if (!InProcessGame::SwitchTo("demo_study")) return Fail(40, "no way to the study");
    if (!EnterThrough("study_to_magicdust", "room_magicdust")) return Fail(41, "the study's door did not lead back to the dust");
    if (game->GetState() != MiniGame::Running || game->GetProgress() != progress) return Fail(42, "the game did not go on");
    if (!FramesUntil([&] { return DustShown(game) == "111"; })) return Fail(43, ("back in the room: " + DustShown(game)).c_str());
    if (game->GetProgressFill() != fill || fill->GetSize().x() != fillSize.x() || fill->GetSize().y() != fillSize.y()) {
        return Fail(44, "the fill does not show the mote caught");
    }
    return 0;
}

class MiniGameScreenTest : public InProcessGame::SavedWorldTest {};

TEST_F(MiniGameScreenTest, TheDustsGoalAndBarStayInItsRoomAndComeBackAsTheyWere) {
    ASSERT_EQ(RunGame(LeaveTheDustUnfinishedAndComeBack), 0) << output;
}

/// A room of the study whose game puts elements on the play screen (the block puzzles draw
/// in a window of their own).
struct Room {
    const char* door;
    const char* level;
    const char* back;
    const char* game;
};

int LeaveEachRoomUnfinished() {
    static const Room rooms[] = {
        {"study_to_shake", "room_shake", "shake_to_study", "shake"},
        {"study_to_micro", "room_micro", "micro_to_study", "micro"},
        {"study_to_lock", "room_lock", "lock_to_study", "lock"},
    };
    if (!InProcessGame::SwitchTo("demo_study")) return Fail(10, "no study");
    // The window's own elements, before any game has put one there.
    const std::set<CoreUI::Element*> layout = ButtonsElements();
    if (layout.empty()) return Fail(11, "no play screen");
    int step = 100;
    for (const Room& room : rooms) {
        std::printf("room %s\n", room.level);
        if (!EnterThrough(room.door, room.level)) return Fail(step + 1, "the study's door did not lead to the room");
        if (!RunningGame(room.game).IsValid()) return Fail(step + 2, "the room's game did not start");
        if (!FramesUntil([&] { return !DrawnGameElements(layout).empty(); })) {
            return Fail(step + 3, "the game drew nothing on the play screen");
        }
        InProcessGame::Frames(3);
        const size_t drawn = DrawnGameElements(layout).size();
        if (!EnterThrough(room.back, "demo_study")) return Fail(step + 4, "the way back did not lead to the study");
        InProcessGame::Frames(3);
        if (!DrawnGameElements(layout).empty()) return Fail(step + 5, "the game's elements stayed in the study");
        // Entered again: as many of them drawn again (a game may build them anew).
        if (!EnterThrough(room.door, room.level)) return Fail(step + 6, "the study's door did not lead back to the room");
        if (!FramesUntil([&] { return DrawnGameElements(layout).size() == drawn; })) {
            return Fail(step + 7, "the game's elements did not come back");
        }
        if (!EnterThrough(room.back, "demo_study")) return Fail(step + 8, "the way back did not lead to the study");
        step += 100;
    }
    return 0;
}

TEST_F(MiniGameScreenTest, NoRoomLeavesItsGamesElementsInTheStudy) { ASSERT_EQ(RunGame(LeaveEachRoomUnfinished), 0) << output; }

}  // namespace
