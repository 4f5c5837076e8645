// The magic dust room's Skip button shows the charge it has, in the game itself (a child
// process on the built demo content, mouse events through the null window back end, the
// "cheats" option's five-second charge). Charged partly and left, by the menu and
// "Continue", by the room's way back, or by closing the game and starting it again, the room
// shows the share reached on its return and charges on from it at the one pace: the cover
// the charge wipes stands where the share says, the button stays dark and takes no click
// until the whole charge is reached, then turns bright at once and a click finishes the
// game. The win takes the room's line of how to play away, as the painting's does. The
// painting's Skip button, the same kind, charges on from its share as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "coreui/canvas.h"
#include "coreui/window.h"
#include "db/attr/attributes.h"
#include "game/basegamefeatureunit.h"
#include "game/gametimesource.h"
#include "minigames/minigamesmanagerbase.h"
#include "properties/buttonproperty.h"
#include "properties/textproperty.h"
#include "screens/interfacemanager.h"
#include "tests/integration/inprocessgame.h"
#include "tests/integration/screenelements.h"

namespace {

using InProcessGame::ByName;
using InProcessGame::ClickElement;
using InProcessGame::FramesUntil;
using Q2DGameFeature::ButtonProperty;

constexpr float ChargeTime = ButtonProperty::CheatChargeTime;

int Fail(int code, const char* what, float a = 0.0f, float b = 0.0f) {
    std::printf("step %d: %s (%.3f, %.3f)\n", code, what, a, b);
    std::fflush(stdout);
    return code;
}

bool InLevel(const char* level) {
    BaseGameFeatureUnit* unit = BaseGameFeatureUnit::Instance();
    return FramesUntil([&] {
        return unit->GetCurrentLevel() == level && unit->GetLevelToSwitch().IsEmpty() && InProcessGame::LoadScreenGone();
    });
}

bool EnterThrough(const char* spot, const char* level) { return InProcessGame::ClickEntity(spot) && InLevel(level); }

/// A room of the study with a charging Skip button: its door from the study, its way back,
/// its names, and the line of how to play with the words it begins with.
struct Room {
    const char* door;
    const char* level;
    const char* back;
    const char* skip;
    const char* game;
    const char* howto;
    const char* howtoWords;
    const char* reward;
};

const Room Dust = {"study_to_magicdust", "room_magicdust", "dust_to_study", "dust_skip", "magicDust", "dust_howto",
                   "Click with the jar", "dust_reward"};
const Room Painting = {"study_to_painting", "room_painting", "paint_to_study", "paint_skip", "painting", "paint_howto",
                       "Click a piece", "paint_ribbon"};

ButtonProperty* SkipButton(const Room& room) { return InProcessGame::PropertyOf<ButtonProperty>(ByName(room.skip)); }

RefPtr<MiniGame> GameOf(const Room& room) { return MiniGamesManagerBase::Instance()->FindGame(room.game); }

bool Shown(const RefPtr<Q2D::Q2DEntity>& image) { return image.IsValid() && image->IsVisible(); }

/// The charge the button draws, in percent: how far the grey cover's left edge has moved
/// across the dark picture under it.
float DrawnShare(const ButtonProperty* button) {
    const RefPtr<Q2D::Q2DModel>& under = button->GetClickedImage()->GetModel();
    const float left = under->GetCorner(0).x(), right = under->GetCorner(1).x();
    return 100.0f * (button->GetDisabledImage()->GetModel()->GetCorner(0).x() - left) / (right - left);
}

/// The line a shown scene text entity draws; empty when it is hidden or draws none.
std::string ShownText(const char* name) {
    RefPtr<Game::Entity> entity = ByName(name);
    auto* text = InProcessGame::PropertyOf<Q2DGameFeature::TextProperty>(entity);
    if (text == nullptr || !entity->GetBool(Attr::Q2DVisible) || !text->GetTextEntity()) return std::string();
    return text->GetTextEntity()->text.AsCharPtr();
}

/// From the study into the room, its game running and its Skip button charging from
/// nothing, its line of how to play shown; then charged for a third of the charge time.
int EnterAndChargePartly(const Room& room) {
    if (!InProcessGame::SwitchTo("demo_study")) return Fail(10, "no study");
    if (!EnterThrough(room.door, room.level)) return Fail(11, "the study's door did not lead to the room");
    if (!FramesUntil([&] { return GameOf(room).IsValid() && GameOf(room)->GetState() == MiniGame::Running; })) {
        return Fail(12, "the room's game did not start");
    }
    ButtonProperty* button = SkipButton(room);
    if (!button || !button->IsCharging() || button->GetSkipValue() != 0) return Fail(13, "no Skip button charging from 0");
    if (button->GetChargeTime() != ChargeTime) return Fail(14, "not the cheats' charge time");
    if (ShownText(room.howto).find(room.howtoWords) == std::string::npos) return Fail(15, "no line of how to play");
    if (!FramesUntil([&] { return button->GetChargeElapsed() >= ChargeTime / 3.0f; })) return Fail(16, "no charge");
    return 0;
}

/// Back in the room after leaving it partly charged: the button shows the share stored and
/// charges on from it at the whole charge's pace, dark and deaf to clicks until the charge
/// is whole, then bright; its click finishes the game and the how-to line goes with the win.
int ChargesOnFromTheShareLeft(const Room& room, int step) {
    ButtonProperty* button = SkipButton(room);
    if (!button || !button->IsCharging()) return Fail(step, "the Skip button does not charge on the return");
    const int from = button->GetSkipValue();
    if (from < 30 || from > 80) return Fail(step + 1, "not charging from the share left", float(from));
    // What the whole charge leaves to charge from that share.
    const float left = ChargeTime * float(100 - from) / 100.0f;

    // Held still, the button shows the share reached, dark, and a click does nothing.
    GameTimeSource::Instance()->Pause();
    const float expected = float(from) + 100.0f * button->GetChargeElapsed() / ChargeTime;
    if (std::fabs(DrawnShare(button) - expected) > 1.0f) return Fail(step + 2, "the drawn charge", DrawnShare(button), expected);
    if (button->IsEnabled() || Shown(button->GetNormalImage()) || !Shown(button->GetClickedImage()) ||
        !Shown(button->GetDisabledImage())) {
        return Fail(step + 3, "not drawn as a charging button");
    }
    if (!InProcessGame::ClickEntity(room.skip)) return Fail(step + 4, "no Skip button to click");
    InProcessGame::Frames(3);
    if (GameOf(room)->GetState() != MiniGame::Running) return Fail(step + 5, "a click on the charging button finished the game");
    GameTimeSource::Instance()->Continue();

    // Charging on: each frame draws the share reached, until the whole charge is there.
    float lastShare = 0.0f;
    int failed = 0;
    const bool charged = FramesUntil([&] {
        if (failed) return true;
        if (!button->IsCharging()) return true;
        const float elapsed = button->GetChargeElapsed();
        lastShare = float(from) + 100.0f * elapsed / ChargeTime;
        if (elapsed > left + 0.001f) failed = Fail(step + 6, "still charging past the whole charge", elapsed, left);
        if (std::fabs(DrawnShare(button) - std::min(lastShare, 100.0f)) > 1.0f) {
            failed = Fail(step + 7, "the drawn charge while charging", DrawnShare(button), lastShare);
        }
        return false;
    });
    if (failed) return failed;
    if (!charged) return Fail(step + 8, "the charge never ended", button->GetChargeElapsed(), left);
    if (lastShare < 99.0f) return Fail(step + 9, "bright before the whole charge", lastShare);
    if (!button->IsEnabled() || !Shown(button->GetNormalImage()) || Shown(button->GetDisabledImage())) {
        return Fail(step + 10, "not bright and enabled once charged");
    }

    if (!InProcessGame::ClickEntity(room.skip)) return Fail(step + 11, "no charged Skip button to click");
    if (!FramesUntil([&] { return GameOf(room)->GetState() == MiniGame::Completed; })) return Fail(step + 12, "the click did not skip");
    if (!FramesUntil([&] { return ByName(room.reward)->GetBool(Attr::Q2DVisible); })) return Fail(step + 13, "no reward");
    if (!ShownText(room.howto).empty()) return Fail(step + 14, "the line of how to play stays after the win");
    return 0;
}

class DustSkipTest : public InProcessGame::SavedWorldTest {};

TEST_F(DustSkipTest, AfterTheMenuAndContinueTheSkipChargesOnFromItsShare) {
    const int run = RunGame([] {
        if (const int failed = EnterAndChargePartly(Dust)) return failed;
        if (!ClickElement(InterfaceManagerBase::PlayScreen, "buttons", "menu") || !InLevel(BaseGameFeatureUnit::MenuLevel)) {
            return Fail(20, "the menu button did not lead to the menu");
        }
        // A while in the menu. The game was opened straight into the study: the menu asks for
        // the player first.
        InProcessGame::Frames(100);
        if (!ClickElement(InterfaceManagerBase::ChoosePlayer, "choose_player", "ok")) return Fail(21, "no player choice");
        if (!ClickElement(InterfaceManagerBase::MainMenu, "menu", "resume") || !InLevel("room_magicdust")) {
            return Fail(22, "\"Continue\" did not lead back to the dust");
        }
        return ChargesOnFromTheShareLeft(Dust, 30);
    }, "cheats");
    ASSERT_EQ(run, 0) << output;
    EXPECT_EQ(Sql("SELECT SkipValue FROM _Instance_Button WHERE Name = 'dust_skip';"), "100");
    EXPECT_EQ(Sql("SELECT Q2DVisible FROM _Instance_Text WHERE Name = 'dust_howto';"), "0");
}

TEST_F(DustSkipTest, AfterTheWayBackTheSkipChargesOnFromItsShareInBothRooms) {
    const int run = RunGame([] {
        // Exit codes stay below 256: the dust's steps, then the painting's 100 further on.
        int step = 0;
        for (const Room* room : {&Dust, &Painting}) {
            std::printf("room %s\n", room->level);
            if (const int failed = EnterAndChargePartly(*room)) return step + failed;
            if (!EnterThrough(room->back, "demo_study")) return Fail(step + 20, "the way back did not lead to the study");
            if (!EnterThrough(room->door, room->level)) return Fail(step + 21, "the study's door did not lead back");
            if (const int failed = ChargesOnFromTheShareLeft(*room, step + 30)) return failed;
            step += 100;
        }
        return 0;
    }, "cheats");
    ASSERT_EQ(run, 0) << output;
}

TEST_F(DustSkipTest, AfterARestartTheSkipChargesOnFromItsShare) {
    // Closed in the room: the close's save keeps the share.
    ASSERT_EQ(RunGame([] { return EnterAndChargePartly(Dust); }, "cheats"), 0) << output;
    const int stored = std::stoi("0" + Sql("SELECT SkipValue FROM _Instance_Button WHERE Name = 'dust_skip';"));
    EXPECT_GE(stored, 30);
    EXPECT_LT(stored, 100);
    const int run = RunGame([] {
        if (!InProcessGame::SwitchTo("demo_study")) return Fail(20, "no study");
        if (!EnterThrough(Dust.door, Dust.level)) return Fail(21, "the study's door did not lead to the dust");
        if (GameOf(Dust)->GetState() != MiniGame::Running) return Fail(22, "the dust's game does not run on");
        return ChargesOnFromTheShareLeft(Dust, 30);
    }, "cheats");
    ASSERT_EQ(run, 0) << output;
}

}  // namespace
