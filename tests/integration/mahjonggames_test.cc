// The pair (Mahjong), crystal (Sequence) and clock rooms of the demo, played by the game
// itself in a child process on the null window back end with mouse events only: through
// the door in "demo_study" into each room, whose script starts its game; the pairs of the
// content's pair table turned over, the crystals clicked in the order they were shown, the
// clock's numbers swapped home by stopping the hands on them. Each win shows the room's
// prize (the script's follow-up), is saved in the game's row and stays after a restart.
// A half-played crystal game comes back as it was left, and the skip panel completes a game;
// a skipped pair game leaves its board as a won one does, also after a restart, and the
// clock room's skip script sets the dial of its skipped game as a win leaves it.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/gameapp.h"
#include "db/attr/attributes.h"
#include "db/database.h"
#include "db/dbserver.h"
#include "db/reader.h"
#include "game/gametimesource.h"
#include "game/messages/q2dgraphicsfeature/rotate.h"
#include "minigames/clock.h"
#include "minigames/mahjong.h"
#include "minigames/minigamemodelpicture.h"
#include "minigames/minigamesmanager.h"
#include "minigames/sequence.h"
#include "script/trigger.h"
#include "script/triggersmanager.h"
#include "scene2d/q2dgraphicsproperty.h"
#include "tests/db/dbfixture.h"
#include "tests/integration/inprocessgame.h"

namespace {

using InProcessGame::ByName;
using InProcessGame::Frames;
using InProcessGame::FramesUntil;

/// The content's pair table: the tiles that match.
const int kPairs[12][2] = {{13, 7}, {3, 22}, {14, 2}, {10, 17}, {20, 11}, {16, 8},
                           {6, 21}, {4, 1},  {24, 9}, {23, 15}, {18, 25}, {19, 5}};

template <class G>
G* GameNamed(const char* name) {
    if (!MiniGamesManager::HasInstance()) return nullptr;
    return dynamic_cast<G*>(MiniGamesManager::Instance()->FindGame(name).Get());
}

/// The centre of the entity's input rectangle, where the scene's hit test must find it.
bool CentreOf(const char* name, float& x, float& y) {
    RefPtr<Game::Entity> entity = ByName(name);
    if (!entity) return false;
    const float4 at = entity->GetMatrix44(Attr::Transform).get_position();
    const float4 size = entity->GetFloat4(Attr::Q2DInputSize);
    x = at.x() + size.x() / 2.0f;
    y = at.y() + size.y() / 2.0f;
    RefPtr<Game::Entity> hit = Q2DInputManager::Instance()->HitTest(x, y);
    return hit.IsValid() && hit->GetString(Attr::Name) == name;
}

/// The crystal room's prize, drawn at its model's size where it stands, covers no crystal.
bool PrizeClearOfCrystals() {
    RefPtr<Game::Entity> prize = ByName("sequence_prize");
    MiniGameModelPicture picture;
    if (!prize || !picture.Load(prize->GetString(Attr::Q2DGraphics))) return false;
    const float4 p = prize->GetMatrix44(Attr::Transform).get_position();
    for (int i = 1; i <= 7; i++) {
        RefPtr<Game::Entity> crystal = ByName(("button_" + std::to_string(i)).c_str());
        if (!crystal) return false;
        const float4 c = crystal->GetMatrix44(Attr::Transform).get_position();
        const float4 size = crystal->GetFloat4(Attr::Q2DInputSize);
        if (p.x() < c.x() + size.x() && c.x() < p.x() + picture.size.x() && p.y() < c.y() + size.y() &&
            c.y() < p.y() + picture.size.y()) {
            return false;
        }
    }
    return true;
}

bool ClickOn(const char* name) {
    float x = 0, y = 0;
    if (!CentreOf(name, x, y) && !InProcessGame::PointOn(name, x, y)) return false;
    InProcessGame::ClickAt(x, y);
    return true;
}

bool Visible(const char* name) {
    RefPtr<Game::Entity> entity = ByName(name);
    return entity && entity->GetBool(Attr::Q2DVisible);
}

/// Whether the scene draws the named entity's picture.
bool Drawn(const char* name) {
    auto* graphics = InProcessGame::PropertyOf<Q2DGraphicsFeature::Q2DGraphicsProperty>(ByName(name));
    return graphics && graphics->GetQ2DEntity() && graphics->GetQ2DEntity()->IsVisible();
}

/// Through the door of the study (or the room's way back) into the level.
bool Walk(const char* spot, const char* level) {
    return FramesUntil([&] { return InProcessGame::LoadScreenGone(); }) && ClickOn(spot) &&
           FramesUntil([&] {
               return BaseGameFeatureUnit::Instance()->GetCurrentLevel() == level && InProcessGame::LoadScreenGone();
           });
}

bool Running(MiniGame* game) {
    return FramesUntil([&] { return game != nullptr && game->GetState() == MiniGame::Running; });
}

// --- the games, played with the mouse --------------------------------------------------------

int PlayMahjong() {
    if (!Walk("study_to_mahjong", "room_mahjong")) return 20;
    Mahjong* game = GameNamed<Mahjong>("mahjong");
    if (!Running(game)) return 21;
    for (const auto& pair : kPairs) {
        for (int tile : pair) {
            if (!ClickOn((std::to_string(tile) + "normal").c_str())) return 22;
        }
        if (!FramesUntil([&] { return !game->IsBusy(); })) return 23;
        if (Visible((std::to_string(pair[0]) + "normal").c_str())) return 24;
    }
    if (game->GetState() != MiniGame::Completed || !Visible("12pictogram")) return 25;
    if (!FramesUntil([] { return Visible("mahjong_prize"); })) return 26;
    return 0;
}

/// The pair board as a win leaves it: every tile of a pair gone, face and picture, and only
/// the lone tile 12 standing with its picture shown.
bool PairBoardFinished() {
    for (int tile = 1; tile <= Mahjong::NumTiles; tile++) {
        if (tile == 12) continue;
        if (Visible((std::to_string(tile) + "normal").c_str()) || Visible((std::to_string(tile) + "pictogram").c_str())) {
            return false;
        }
    }
    return Visible("12normal") && Visible("12pictogram");
}

/// Waits for the replay to end, then clicks the shown crystals; false when the sequence did
/// not grow.
bool RepeatSequence(Sequence* game) {
    if (!FramesUntil([&] { return !game->IsReplaying(); })) return false;
    const int32_t length = game->GetSequenceLength();
    const Array<int32_t> shown = game->GetSequence();
    for (int32_t i = 0; i < shown.Size(); i++) {
        if (!ClickOn(("button_" + std::to_string(shown[i])).c_str())) return false;
    }
    return game->GetSequenceLength() == length + 1;
}

int PlaySequence(int upToLength) {
    Sequence* game = GameNamed<Sequence>("sequence");
    if (!Running(game)) return 31;
    while (game->GetSequenceLength() < upToLength) {
        if (!RepeatSequence(game)) return 32;
    }
    return 0;
}

/// Holds the button on the clock's click area and lets go when the hand points at the
/// position (the click counts on release). The hands turn with the game time, a position
/// in half a second: the game time stands still from the frame that shows the hand there
/// until the release has been handled, so a slow frame cannot carry the hand past it.
bool StopHandAt(Clock* game, const RefPtr<Q2DGraphicsFeature::Rotate>& (Clock::*hand)() const, int position) {
    float x = 0, y = 0;
    if (!CentreOf("equad", x, y)) return false;
    InProcessGame::PushMouse(Platform::WindowEvent::MouseMove, x, y);
    InProcessGame::PushMouse(Platform::WindowEvent::MouseButtonDown, x, y);
    const bool there = FramesUntil([&] {
        const RefPtr<Q2DGraphicsFeature::Rotate>& r = (game->*hand)();
        return r.IsValid() && r->elapsed < r->time && Clock::HandPosition(*r) == position;
    });
    GameTimeSource::Instance()->Pause();
    InProcessGame::PushMouse(Platform::WindowEvent::MouseButtonUp, x, y);
    GameTimeSource::Instance()->Continue();
    return there;
}

int PlayClock() {
    if (!Walk("study_to_clock", "room_clock")) return 40;
    Clock* game = GameNamed<Clock>("clock");
    if (!Running(game)) return 41;
    for (int attempt = 0; attempt < 40 && game->GetState() == MiniGame::Running; attempt++) {
        int n = 1;
        while (n <= 12 && game->GetPlacement()[n - 1] == n) n++;
        if (n > 12) break;
        if (game->GetPickedIndex() == -1) {
            StopHandAt(game, &Clock::GetMinuteRotation, game->GetPlacement()[n - 1]);
            if (!FramesUntil([&] { return game->GetPickedIndex() != -1; })) continue;
        }
        // The picked number goes where the hour hand stops: home, or, when a number already
        // home was picked, where number n stands (the hour hand cannot stop on the picked
        // number's own place).
        const int picked = game->GetPickedIndex() + 1;
        const int target = game->GetPlacement()[picked - 1] == picked ? game->GetPlacement()[n - 1] : picked;
        StopHandAt(game, &Clock::GetHourRotation, target);
        FramesUntil([&] { return game->GetPickedIndex() == -1 || game->GetState() != MiniGame::Running; });
        Frames(10);
    }
    if (!FramesUntil([&] { return game->GetState() == MiniGame::Completed; })) return 42;
    if (!FramesUntil([] { return Visible("clock_prize"); })) return 43;
    // The last exchange's two highlights go out with the win.
    for (int p = 1; p <= Clock::NumHours; p++) {
        if (Drawn(("glow_" + std::to_string(p)).c_str())) return 46;
    }
    return 0;
}

/// The dial as a win leaves it: every number on its own hour mark (where the game stands a
/// number: the mark's corner plus 25, 10).
bool ClockNumbersHome() {
    for (int n = 1; n <= Clock::NumHours; n++) {
        RefPtr<Game::Entity> number = ByName(("number_" + std::to_string(n)).c_str());
        RefPtr<Game::Entity> mark = ByName(("glow_" + std::to_string(n)).c_str());
        if (!number || !mark) return false;
        const float4 at = number->GetMatrix44(Attr::Transform).get_position();
        const float4 home = mark->GetMatrix44(Attr::Transform).get_position();
        if (std::abs(at.x() - (home.x() + 25.0f)) > 0.5f || std::abs(at.y() - (home.y() + 10.0f)) > 0.5f) return false;
    }
    return true;
}

/// The game's row as the world holds it.
std::string StoredStatus(const char* name) {
    RefPtr<Db::Reader> reader = Db::Reader::Create();
    reader->SetDatabase(Db::DbServer::Instance()->GetGameDatabase());
    reader->SetTableName(MiniGame::GameTable);
    reader->AddFilterAttr(Attr::Attribute(Attr::Name, name));
    reader->Open();
    std::string status;
    if (reader->GetNumRows() == 1) {
        reader->SetCurrentRow(0);
        status = reader->GetString(Attr::GameStatus).AsCharPtr();
    }
    reader->Close();
    return status;
}

class MahjongGamesTest : public InProcessGame::SavedWorldTest {
protected:
    MahjongGamesTest() : SavedWorldTest(2) {}
    /// Runs the game from the study.
    int RunInStudy(const std::function<int()>& body) {
        return RunGame([&] { return InProcessGame::SwitchTo("demo_study") ? body() : 91; });
    }
};

TEST_F(MahjongGamesTest, EachGameIsWonWithTheMouseSavedAsCompletedAndStaysWonAfterARestart) {
    const int first = RunInStudy([] {
        if (const int failed = PlayMahjong()) return failed;
        if (!Walk("mahjong_to_study", "demo_study")) return 27;  // leaving saves the world
        if (StoredStatus("mahjong") != "completed") return 28;

        if (!Walk("study_to_sequence", "room_sequence")) return 30;
        if (const int failed = PlaySequence(5)) return failed;
        if (GameNamed<Sequence>("sequence")->GetState() != MiniGame::Completed) return 33;
        if (!FramesUntil([] { return Visible("sequence_prize"); })) return 34;
        if (!PrizeClearOfCrystals()) return 37;
        if (!Walk("sequence_to_study", "demo_study")) return 35;
        if (StoredStatus("sequence") != "completed") return 36;

        if (const int failed = PlayClock()) return failed;
        if (!Walk("clock_to_study", "demo_study")) return 44;
        if (StoredStatus("clock") != "completed") return 45;
        return 0;
    });
    ASSERT_EQ(first, 0) << output;
    EXPECT_EQ(Sql("SELECT Name, GameStatus FROM _Instance_MiniGame WHERE GameLevel IN ('room_mahjong', 'room_sequence',"
                  " 'room_clock') ORDER BY Name;"),
              "clock|completed\nmahjong|completed\nsequence|completed");
    EXPECT_EQ(Sql("SELECT Name, State FROM _Instance_Trigger WHERE Name LIKE '%_won' AND _Level LIKE 'room_%' AND"
                  " Name IN ('mahjong_won', 'sequence_won', 'clock_won') ORDER BY Name;"),
              "clock_won|completed\nmahjong_won|completed\nsequence_won|completed");

    // A restart on the saved world: every game stays completed and its prize shown.
    const int second = RunInStudy([] {
        for (const char* room : {"mahjong", "sequence", "clock"}) {
            const std::string door = std::string("study_to_") + room;
            if (!Walk(door.c_str(), (std::string("room_") + room).c_str())) return 50;
            Frames(10);
            MiniGame* game = GameNamed<MiniGame>(room);
            if (game == nullptr || game->GetState() != MiniGame::Completed) return 51;
            if (!Visible((std::string(room) + "_prize").c_str())) return 52;
            if (!Walk((std::string(room) + "_to_study").c_str(), "demo_study")) return 53;
        }
        return 0;
    });
    ASSERT_EQ(second, 0) << output;
}

TEST_F(MahjongGamesTest, AHalfPlayedGameComesBackAsLeftAndTheSkipPanelCompletesAGame) {
    const int run = RunInStudy([] {
        if (!Walk("study_to_sequence", "room_sequence")) return 10;
        if (const int failed = PlaySequence(3)) return failed;
        if (!Walk("sequence_to_study", "demo_study")) return 11;
        if (StoredStatus("sequence") != "running") return 12;
        if (!Walk("study_to_sequence", "room_sequence")) return 13;
        Sequence* game = GameNamed<Sequence>("sequence");
        // The length reached and its progress lights are back; a new sequence plays.
        if (game->GetSequenceLength() != 3 || !game->IsReplaying()) return 14;
        if (!Visible("light_1") || !Visible("light_7") || !Visible("light_2") || !Visible("light_6")) return 15;
        if (Visible("light_3")) return 16;

        // Skipped through the room's skip panel: the script finishes the game.
        if (!FramesUntil([&] { return !game->IsReplaying(); }) || !ClickOn("sequence_skip")) return 17;
        if (!FramesUntil([&] { return game->GetState() == MiniGame::Completed; })) return 18;
        if (!FramesUntil([] { return Visible("sequence_prize") && !Visible("sequence_skip"); })) return 19;
        if (!Walk("sequence_to_study", "demo_study")) return 20;
        if (StoredStatus("sequence") != "completed") return 21;
        return 0;
    });
    ASSERT_EQ(run, 0) << output;
    EXPECT_EQ(Sql("SELECT GameStatus FROM _Instance_MiniGame WHERE Name = 'sequence';"), "completed");
}

// The crystals start a moment after the room has faded in; a skip in that moment finishes
// the game for good (the start that follows does not take it back), as a quick player finds.
TEST_F(MahjongGamesTest, ASkipBeforeTheCrystalsHaveStartedKeepsTheGameFinished) {
    const int run = RunInStudy([] {
        if (!Walk("study_to_sequence", "room_sequence")) return 10;
        Sequence* game = GameNamed<Sequence>("sequence");
        if (game == nullptr || TriggersManager::Instance()->GetStateByName("sequence_start") == Trigger::Completed) return 11;
        if (!ClickOn("sequence_skip")) return 12;
        if (!FramesUntil([&] { return game->GetState() == MiniGame::Completed; })) return 13;
        if (!FramesUntil([] { return TriggersManager::Instance()->GetStateByName("sequence_start") == Trigger::Completed; }))
            return 14;
        Frames(5);
        if (game->GetState() != MiniGame::Completed) return 15;
        if (!Walk("sequence_to_study", "demo_study")) return 16;
        if (StoredStatus("sequence") != "completed") return 17;
        return 0;
    });
    ASSERT_EQ(run, 0) << output;
}

TEST_F(MahjongGamesTest, ASkippedPairGameLeavesItsBoardAsAWonOneAlsoAfterARestart) {
    const int first = RunInStudy([] {
        if (!Walk("study_to_mahjong", "room_mahjong")) return 10;
        Mahjong* game = GameNamed<Mahjong>("mahjong");
        if (!Running(game)) return 11;
        // One pair found and one tile turned over, then the skip panel.
        for (int tile : kPairs[0]) {
            if (!ClickOn((std::to_string(tile) + "normal").c_str())) return 12;
        }
        if (!FramesUntil([&] { return !game->IsBusy(); })) return 13;
        if (!ClickOn("3normal") || !Visible("3pictogram")) return 14;
        if (!ClickOn("mahjong_skip")) return 15;
        if (!FramesUntil([&] { return game->GetState() == MiniGame::Completed; })) return 16;
        if (!FramesUntil([] { return Visible("mahjong_prize") && !Visible("mahjong_skip"); })) return 17;
        if (!PairBoardFinished()) return 18;
        if (!Walk("mahjong_to_study", "demo_study")) return 19;
        return 0;
    });
    ASSERT_EQ(first, 0) << output;

    const int second = RunInStudy([] {
        if (!Walk("study_to_mahjong", "room_mahjong")) return 30;
        Frames(10);
        MiniGame* game = GameNamed<MiniGame>("mahjong");
        if (game == nullptr || game->GetState() != MiniGame::Completed) return 31;
        if (!Visible("mahjong_prize")) return 32;
        if (!PairBoardFinished()) return 33;
        return 0;
    });
    ASSERT_EQ(second, 0) << output;
}

TEST_F(MahjongGamesTest, ASkippedClockLeavesItsNumbersHomeAlsoAfterARestart) {
    const int first = RunInStudy([] {
        if (!Walk("study_to_clock", "room_clock")) return 10;
        Clock* game = GameNamed<Clock>("clock");
        // The start's shuffle places the numbers over the next frames.
        if (!Running(game) || game->IsSolved() || !FramesUntil([] { return !ClockNumbersHome(); })) return 11;
        if (!ClickOn("clock_skip")) return 12;
        if (!FramesUntil([&] { return game->GetState() == MiniGame::Completed; })) return 13;
        if (!FramesUntil([] { return Visible("clock_prize") && !Visible("clock_skip"); })) return 14;
        // The game finishes with its arrangement as it stood; the room's skip script puts
        // the numbers on their own hours.
        if (game->IsSolved()) return 15;
        if (!FramesUntil(ClockNumbersHome)) return 20;
        // Out and back in: the dial is still the won one.
        if (!Walk("clock_to_study", "demo_study")) return 16;
        if (!Walk("study_to_clock", "room_clock")) return 17;
        Frames(10);
        if (!ClockNumbersHome()) return 18;
        if (!Walk("clock_to_study", "demo_study")) return 19;
        return 0;
    });
    ASSERT_EQ(first, 0) << output;

    const int second = RunInStudy([] {
        if (!Walk("study_to_clock", "room_clock")) return 30;
        Frames(10);
        MiniGame* game = GameNamed<MiniGame>("clock");
        if (game == nullptr || game->GetState() != MiniGame::Completed) return 31;
        if (!Visible("clock_prize")) return 32;
        if (!ClockNumbersHome()) return 33;
        return 0;
    });
    ASSERT_EQ(second, 0) << output;
}

}  // namespace
