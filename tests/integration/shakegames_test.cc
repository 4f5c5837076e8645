// The pointer games in the game itself (a child process on the built demo content, null
// window back end), played with mouse events only: from "demo_study" through each door into
// its room, the bottle shaken over the window, the microphone clicked while the tone stands
// high (once left half-played and taken up again after a visit to the study), the lever
// pulled, the candle carried to the lamp. After each win the room's star shows and its
// reward is seen (the window clear, the lever down, the lamp lit: the script's follow-up); the saved world holds every game as completed, and a second run on
// it finds them so. A won game's skip plaque is gone. A fresh player's skip plaque completes
// each game without playing it and goes away for good, also after a restart.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/gameapp.h"
#include "db/attr/attributes.h"
#include "minigames/drag.h"
#include "minigames/micro.h"
#include "minigames/minigamesmanagerbase.h"
#include "minigames/shake.h"
#include "properties/textproperty.h"
#include "scene2d/q2dgraphicsproperty.h"
#include "tests/db/dbfixture.h"
#include "tests/integration/inprocessgame.h"

namespace {

using InProcessGame::ByName;
using InProcessGame::ClickAt;
using InProcessGame::FramesUntil;
using InProcessGame::PointOn;
using InProcessGame::PushMouse;
using InProcessGame::ClickEntity;
using InProcessGame::EnterThrough;
using Platform::WindowEvent;

MiniGame* GameNamed(const char* name) { return MiniGamesManagerBase::Instance()->FindGame(name).Get(); }

bool Shown(const char* name) {
    RefPtr<Game::Entity> entity = ByName(name);
    return entity.IsValid() && entity->GetBool(Attr::Q2DVisible);
}

/// Whether the scene draws the named entity's picture.
bool Drawn(const char* name) {
    auto* graphics = InProcessGame::PropertyOf<Q2DGraphicsFeature::Q2DGraphicsProperty>(ByName(name));
    return graphics && graphics->GetQ2DEntity() && graphics->GetQ2DEntity()->IsVisible();
}

/// The line a shown scene text entity draws; empty when it is hidden or draws none.
std::string ShownText(const char* name) {
    auto* text = InProcessGame::PropertyOf<Q2DGameFeature::TextProperty>(ByName(name));
    if (text == nullptr || !Shown(name) || !text->GetTextEntity()) return std::string();
    return text->GetTextEntity()->text.AsCharPtr();
}

/// The game of the room runs once the room's script started it.
bool Running(const char* game) {
    return FramesUntil([&] { return GameNamed(game) && GameNamed(game)->GetState() == MiniGame::Running; });
}

bool Completed(const char* game) { return GameNamed(game) && GameNamed(game)->GetState() == MiniGame::Completed; }

/// Shake: the mouse swings across the window until the bar is full and the game won.
int PlayShake() {
    if (!EnterThrough("study_to_shake", "room_shake")) return 10;
    if (!Running("shake")) return 11;
    Shake* shake = static_cast<Shake*>(GameNamed("shake"));
    // The window is there from the start, frosted over, while the clear one is still unseen.
    if (!Shown("shake_frost")) return 16;
    bool right = false;
    const bool won = FramesUntil([&] {
        right = !right;
        PushMouse(WindowEvent::MouseMove, right ? 600.0f : 420.0f, 290.0f, 1);
        return shake->GetState() == MiniGame::Completed;
    });
    if (!won) return 12;
    // The bottle followed the mouse in front of everything.
    if (!FramesUntil([] { return Shown("shake_prize"); })) return 13;
    if (Shown("shake_item") || Shown("shake_skip")) return 14;
    return EnterThrough("shake_to_study", "demo_study") ? 0 : 15;
}

/// Micro: clicks on the microphone whenever the tone stands high, `clicks` of them or until
/// the game is won.
bool ClickMicroWhenHigh(Micro* micro, int clicks) {
    float x = 0, y = 0;
    if (!PointOn("micro_item", x, y)) return false;
    PushMouse(WindowEvent::MouseMove, x, y);
    int done = 0;
    return FramesUntil([&] {
        const RefPtr<CoreUI::EQuad>& tone = micro->GetToneFill();
        if (tone.IsValid() && tone->GetSize().y() >= 0.85f * micro->GetFillFullSize().y()) {
            // A few frames after the release: the click has been scored before the next look.
            PushMouse(WindowEvent::MouseButtonDown, x, y, 1);
            PushMouse(WindowEvent::MouseButtonUp, x, y, 4);
            done++;
        }
        return micro->GetState() == MiniGame::Completed || (micro->GetProgress() > 0 && done >= clicks);
    });
}

int PlayMicro() {
    if (!EnterThrough("study_to_micro", "room_micro")) return 20;
    if (!Running("micro")) return 21;
    Micro* micro = static_cast<Micro*>(GameNamed("micro"));
    if (!ClickMicroWhenHigh(micro, 1)) return 22;
    const float progress = micro->GetProgress();
    if (progress <= 0 || micro->GetState() != MiniGame::Running) return 23;
    // Half-played: to the study (the world is saved) and back; the game goes on where it was.
    if (!EnterThrough("micro_to_study", "demo_study")) return 24;
    if (micro->GetGaugeFills()[0]->GetVisibleFlag()) return 25;  // not on the study's screen
    if (!EnterThrough("study_to_micro", "room_micro")) return 26;
    if (micro->GetState() != MiniGame::Running || micro->GetProgress() != progress) {
        std::fprintf(stderr, "micro after the visit: state %d, progress %g (was %g)\n", int(micro->GetState()), double(micro->GetProgress()),
                    double(progress));
        return 27;
    }
    if (!ClickMicroWhenHigh(micro, 100) || !Completed("micro")) return 28;
    if (!FramesUntil([] { return Shown("micro_prize"); })) return 29;
    if (Shown("micro_skip")) return 31;
    // The won room keeps its three gauges full and its microphone on the stand.
    for (const char* won : {"micro_full_1", "micro_full_2", "micro_full_3", "micro_mic_won"}) {
        if (!Drawn(won)) return 32;
    }
    return EnterThrough("micro_to_study", "demo_study") ? 0 : 30;
}

int PlayScript() {
    if (!EnterThrough("study_to_script", "room_script")) return 40;
    if (!Running("script")) return 41;
    if (!ClickEntity("script_lever")) return 42;
    if (!FramesUntil([] { return Completed("script") && Shown("script_prize"); })) return 43;
    // The lever is seen pulled.
    if (Shown("script_lever") || !Shown("script_lever_down") || Shown("script_skip")) return 45;
    return EnterThrough("script_to_study", "demo_study") ? 0 : 44;
}

int PlayDrag() {
    if (!EnterThrough("study_to_drag", "room_drag")) return 50;
    if (!Running("drag")) return 51;
    if (!Shown("drag_item")) return 52;
    // The room says how to play: the candle is not held but follows the pointer, and the
    // lamp wants a click (a press elsewhere released over the lamp is no click on it).
    if (ShownText("drag_howto").find("click the lamp") == std::string::npos) return 59;
    float x = 0, y = 0;
    // The candle follows the mouse and never takes the click: the lamp beneath gets it.
    if (!PointOn("drag_lamp", x, y)) return 53;
    PushMouse(WindowEvent::MouseMove, x, y);
    const float4 at = ByName("drag_item")->GetMatrix44(Attr::Transform).get_position();
    if (std::abs(at.x() - x) > 2 || std::abs(at.y() - y) > 2 || at.z() != 3000000.0f) return 54;
    ClickAt(x, y);
    if (!FramesUntil([] { return Completed("drag") && Shown("drag_prize"); })) return 55;
    if (!Shown("drag_lamp_lit")) return 58;  // the lamp is lit
    if (Shown("drag_item") || Shown("drag_skip")) return 56;
    return EnterThrough("drag_to_study", "demo_study") ? 0 : 57;
}

class ShakeGamesRun : public InProcessGame::SavedWorldTest {
protected:
    ShakeGamesRun() : SavedWorldTest(2) {}
};

TEST_F(ShakeGamesRun, EveryGameIsWonWithTheMouseAndStaysWonInTheSavedWorld) {
    const int code = RunGame(
        [] {
            if (!InProcessGame::SwitchTo("demo_study")) return 1;
            for (int (*play)() : {PlayShake, PlayMicro, PlayScript, PlayDrag}) {
                if (const int failed = play()) return failed;
            }
            return 0;
        });
    ASSERT_EQ(code, 0) << output;
    EXPECT_EQ(Sql("SELECT Name, GameStatus FROM _Instance_MiniGame WHERE Name IN ('shake', 'micro', 'script', 'drag') ORDER BY Name;"),
              "drag|completed\nmicro|completed\nscript|completed\nshake|completed");

    // A restart on the saved world: the games stay completed and their stars shown.
    const int again = RunGame(
        [] {
            if (!InProcessGame::SwitchTo("demo_study")) return 1;
            for (const char* game : {"shake", "micro", "script", "drag"}) {
                if (!Completed(game)) return 2;
            }
            if (!EnterThrough("study_to_shake", "room_shake")) return 3;
            if (!Shown("shake_prize") || Shown("shake_item") || Shown("shake_skip") || !Completed("shake")) return 4;
            return 0;
        });
    EXPECT_EQ(again, 0) << output;
}

/// A room of the study: its door there and back, its game, its skip plaque and its star.
struct Room {
    const char* door;
    const char* level;
    const char* back;
    const char* game;
    const char* skip;
    const char* prize;
};
constexpr Room kRooms[] = {
    {"study_to_shake", "room_shake", "shake_to_study", "shake", "shake_skip", "shake_prize"},
    {"study_to_micro", "room_micro", "micro_to_study", "micro", "micro_skip", "micro_prize"},
    {"study_to_script", "room_script", "script_to_study", "script", "script_skip", "script_prize"},
    {"study_to_drag", "room_drag", "drag_to_study", "drag", "drag_skip", "drag_prize"},
};

bool CompletedWithoutSkip(const Room& room) { return Completed(room.game) && Shown(room.prize) && !Shown(room.skip); }

TEST_F(ShakeGamesRun, TheSkipPlaqueCompletesEachGameUnplayedAndGoesAwayForGood) {
    const int code = RunGame(
        [] {
            if (!InProcessGame::SwitchTo("demo_study")) return 1;
            int step = 10;
            for (const Room& room : kRooms) {
                if (!EnterThrough(room.door, room.level) || !Running(room.game)) return step;
                if (!ClickEntity(room.skip)) return step + 1;
                if (!FramesUntil([&] { return CompletedWithoutSkip(room); })) return step + 2;
                if (!EnterThrough(room.back, "demo_study")) return step + 3;
                // Entered again: the plaque stays away.
                if (!EnterThrough(room.door, room.level) || !FramesUntil([&] { return CompletedWithoutSkip(room); })) return step + 4;
                if (!EnterThrough(room.back, "demo_study")) return step + 5;
                step += 10;
            }
            return static_cast<Shake*>(GameNamed("shake"))->GetProgress() == 0 ? 0 : 2;
        });
    ASSERT_EQ(code, 0) << output;
    EXPECT_EQ(Sql("SELECT Name, GameStatus FROM _Instance_MiniGame WHERE Name IN ('shake', 'micro', 'script', 'drag') ORDER BY Name;"),
              "drag|completed\nmicro|completed\nscript|completed\nshake|completed");

    // A restart on the saved world: no room shows its skip plaque.
    const int again = RunGame(
        [] {
            if (!InProcessGame::SwitchTo("demo_study")) return 1;
            int step = 10;
            for (const Room& room : kRooms) {
                if (!EnterThrough(room.door, room.level)) return step;
                InProcessGame::Frames(5);
                if (!CompletedWithoutSkip(room)) return step + 1;
                if (!EnterThrough(room.back, "demo_study")) return step + 2;
                step += 10;
            }
            return 0;
        });
    EXPECT_EQ(again, 0) << output;
}

}  // namespace
