// The Painting's Skip button keeps its charge across visits, in the game itself (a child
// process on the built demo content, mouse events through the null window back end, the
// "cheats" option's five-second charge): charged partly, the room is left through its way
// back to the study and, on the next visit, after a save while staying, through the menu
// button; each time the saved world holds the share reached, counted once though a switch
// saves twice, and the next visit's charge goes on from it. The room loads slowly (a slow
// disk), and the charge counts only the time spent in the room, not the load's.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

#include "coreui/canvas.h"
#include "coreui/window.h"
#include "db/attr/attributes.h"
#include "db/dbserver.h"
#include "db/reader.h"
#include "foundation/framesync/framesynctimer.h"
#include "game/basegamefeatureunit.h"
#include "game/gametimesource.h"
#include "game/manager.h"
#include "properties/buttonproperty.h"
#include "screens/interfacemanager.h"
#include "tests/integration/inprocessgame.h"

namespace {

using InProcessGame::ByName;
using InProcessGame::FramesUntil;
using Q2DGameFeature::ButtonProperty;

/// The Skip button's SkipValue as the world's file holds it (written by the last save); -1
/// when there is no such row.
int StoredShare() {
    RefPtr<Db::Reader> reader = Db::Reader::Create();
    reader->SetDatabase(Db::DbServer::Instance()->GetGameDatabase());
    reader->SetTableName("_Instance_Button");
    reader->AddFilterAttr(Attr::Attribute(Attr::Name, String("paint_skip")));
    if (!reader->Open()) return -1;
    int share = -1;
    if (reader->GetNumRows() == 1) {
        reader->SetCurrentRow(0);
        share = reader->GetInt(Attr::SkipValue);
    }
    reader->Close();
    return share;
}

ButtonProperty* SkipButton() { return InProcessGame::PropertyOf<ButtonProperty>(ByName("paint_skip")); }

bool InLevel(const char* level) {
    BaseGameFeatureUnit* unit = BaseGameFeatureUnit::Instance();
    return FramesUntil([&] {
        return unit->GetCurrentLevel() == level && unit->GetLevelToSwitch().IsEmpty() && InProcessGame::LoadScreenGone();
    });
}

/// A slow disk: loading the painting's room takes this much longer.
constexpr int32_t SlowLoadMs = 1000;

class SlowPaintingLoad : public Game::Manager {
public:
    void OnLoad() override {
        if (BaseGameFeatureUnit::Instance()->GetCurrentLevel() == "room_painting") {
            std::this_thread::sleep_for(std::chrono::milliseconds(SlowLoadMs));
        }
    }
};

/// The frame timer's time, which the game time follows from frame to frame.
int32_t FrameTimerMs() { return FrameSync::FrameSyncTimer::Instance()->GetTimeMs(); }

/// Whether the Skip button's charge since the room was entered counts the frames' time since
/// `sinceMs` (before the switch began) without the load's: at most the frame timer's time
/// since then less the slow load. The game reads the frame timer once a frame and the button
/// takes a frame's step in the next: the step across the load reaches the charge within the
/// third frame after the load.
bool ChargedOnlyInTheRoom(int32_t sinceMs) {
    InProcessGame::Frames(3);
    ButtonProperty* button = SkipButton();
    if (!button) return false;
    const float charged = button->GetChargeElapsed();
    const int32_t outsideLoad = FrameTimerMs() - sinceMs - SlowLoadMs;
    if (1000.0f * charged <= float(outsideLoad)) return true;
    std::printf("charged %.3f s on entering, the frames outside the load took %d ms\n", charged, outsideLoad);
    return false;
}

/// Into the painting's room through the study's door; false also when its Skip button's
/// charge counts the load.
bool EnterPainting() {
    const int32_t since = FrameTimerMs();
    return InProcessGame::ClickEntity("study_to_painting") && InLevel("room_painting") && ChargedOnlyInTheRoom(since);
}

/// Charges the shown button until `seconds` of its charge have passed since this visit began,
/// then stops the game time (the charge with it); the share a save stores now, from the time
/// charged: `from` plus the visit's part of the whole charge time.
float ChargeAndHold(ButtonProperty* button, float seconds, int from) {
    if (!FramesUntil([&] { return button->GetChargeElapsed() >= seconds; })) return -1.0f;
    GameTimeSource::Instance()->Pause();
    return float(from) + 100.0f * button->GetChargeElapsed() / button->GetChargeTime();
}

/// Whether the stored share is the one the charge reached (truncated to a whole percentage,
/// with room for the rounding of the picture's texture coordinates).
bool Reached(int stored, float reached) { return stored >= int(reached) - 1 && stored <= int(reached); }

/// The left edge of the Skip button's cover, which the charge wipes away to the right.
float CoverLeft(ButtonProperty* button) { return button->GetDisabledImage()->GetModel()->GetCorner(0).x(); }

/// Clicks the play screen's menu button ("≡").
bool ClickMenuButton() {
    RefPtr<ViewContainer> play = InterfaceManager::Instance()->GetView(InterfaceManagerBase::PlayScreen);
    RefPtr<CoreUI::Window> window = play.IsValid() ? play->FindWindow("buttons") : RefPtr<CoreUI::Window>();
    if (!window.IsValid() || !window->GetCanvas()) return false;
    RefPtr<CoreUI::Element> menu = window->GetCanvas()->FindChildById("menu");
    if (!menu.IsValid() || !menu->GetVisibleFlag()) return false;
    const float2 at = menu->GetPosition();
    InProcessGame::ClickAt(at.x(), at.y());
    return true;
}

int Fail(int code, const char* what, int stored = 0, float reached = 0.0f) {
    std::printf("step %d: %s (stored %d, reached %.2f)\n", code, what, stored, reached);
    std::fflush(stdout);
    return code;
}

/// 0 when the charge is kept on leaving by the way back and by the menu; else the step.
int ChargeLeaveAndComeBack() {
    BaseGameFeatureUnit* unit = BaseGameFeatureUnit::Instance();
    unit->AttachManager(RefPtr<Game::Manager>(new SlowPaintingLoad));
    if (!InProcessGame::SwitchTo("demo_study")) return Fail(10, "no study");
    if (!EnterPainting()) return Fail(11, "the study's door did not lead to the painting, or the load was charged");
    ButtonProperty* button = SkipButton();
    if (!button || !button->IsCharging() || button->GetSkipValue() != 0) return Fail(12, "no Skip button charging from 0");
    if (button->GetChargeTime() != ButtonProperty::CheatChargeTime) return Fail(13, "not the cheats' charge time");

    // Charged partly, then left through the way back to the study.
    float reached = ChargeAndHold(button, 1.0f, 0);
    if (reached < 0.0f) return Fail(20, "no charge");
    const float leftAtLeaving = CoverLeft(button);
    if (!InProcessGame::ClickEntity("paint_to_study") || !InLevel("demo_study")) return Fail(21, "no way back to the study");
    GameTimeSource::Instance()->Continue();
    int stored = StoredShare();
    if (!Reached(stored, reached)) return Fail(22, "left through the way back", stored, reached);
    const int first = stored;

    // Back in the room: the cover starts where it was left (less what the whole percentage
    // cuts off) and charges on.
    if (!EnterPainting()) return Fail(30, "the study's door did not lead back, or the load was charged");
    button = SkipButton();
    if (!button || !button->IsCharging() || button->GetSkipValue() != first) {
        return Fail(31, "not charging from the stored share", button ? button->GetSkipValue() : -1, float(first));
    }
    const float width = ByName("paint_skip")->GetFloat4(Attr::Q2DInputSize).x();
    if (CoverLeft(button) < leftAtLeaving - width / 100.0f - 0.5f) {
        return Fail(32, "the cover is not cut by the stored share", first, CoverLeft(button));
    }

    // A save while staying stores the share so far and leaves the button charging as it is.
    reached = ChargeAndHold(button, 0.5f, first);
    if (reached < 0.0f) return Fail(40, "no charge on the second visit");
    if (!unit->SaveGame()) return Fail(41, "the save while staying was refused");
    stored = StoredShare();
    if (!Reached(stored, reached)) return Fail(42, "a save while staying", stored, reached);
    if (!button->GetDisabledImage().IsValid() || !button->GetDisabledImage()->IsVisible() || !button->IsCharging()) {
        return Fail(43, "the save while staying took the button's charge away");
    }
    GameTimeSource::Instance()->Continue();

    // Charged further, then left through the menu button: the visit's charge counted once.
    reached = ChargeAndHold(button, 1.0f, first);
    if (reached < 0.0f) return Fail(50, "no more charge on the second visit");
    if (!ClickMenuButton() || !InLevel(BaseGameFeatureUnit::MenuLevel)) return Fail(51, "the menu button did not lead to the menu");
    GameTimeSource::Instance()->Continue();
    stored = StoredShare();
    if (!Reached(stored, reached)) return Fail(52, "left through the menu", stored, reached);

    // And the room takes it up again, with no charge for the load.
    const int32_t fromMenu = FrameTimerMs();
    if (!InProcessGame::SwitchTo("room_painting")) return Fail(60, "the painting did not load from the menu");
    if (!ChargedOnlyInTheRoom(fromMenu)) return Fail(62, "the load from the menu was charged");
    button = SkipButton();
    if (!button || button->GetSkipValue() != stored) {
        return Fail(61, "not charging from the share left through the menu", button ? button->GetSkipValue() : -1,
                    float(stored));
    }
    return 0;
}

class SkipChargeTest : public InProcessGame::SavedWorldTest {};

TEST_F(SkipChargeTest, TheChargeIsKeptOnceOnLeavingByTheWayBackAndByTheMenu) {
    ASSERT_EQ(RunGame(ChargeLeaveAndComeBack, "cheats"), 0) << output;
    // Closed in the room after the last return: what the menu's switch stored stays, and the
    // close adds the little charged since.
    const int closed = std::stoi("0" + Sql("SELECT SkipValue FROM _Instance_Button WHERE Name = 'paint_skip';"));
    EXPECT_GT(closed, 0);
    EXPECT_LT(closed, 100);
}

}  // namespace
