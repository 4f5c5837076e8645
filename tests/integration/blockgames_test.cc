// The block games in the game itself (a child process on the built demo content, mouse
// events through the null window back end): from "demo_study" through the door panels into
// the sliding stones, the lamp puzzle and the dial lock, each played to its win with the
// mouse (the puzzles solved from their shuffled boards, the dials turned from their start
// positions), the door of each room opened by its script, the wins saved with the world and
// kept after a restart; a lock left half-turned is found as it was, and its skip panel
// finishes it; the lamp room's skip script shows the picture and lamps as a win leaves them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/gameapp.h"
#include "db/attr/attributes.h"
#include "minigames/lock.h"
#include "minigames/minigamesmanager.h"
#include "minigames/puzzleblocksbase.h"
#include "tests/integration/inprocessgame.h"
#include "tests/db/dbfixture.h"

namespace {

using InProcessGame::ByName;
using InProcessGame::ClickAt;
using InProcessGame::Frames;
using InProcessGame::FramesUntil;
using InProcessGame::ClickEntity;
using InProcessGame::EnterThrough;

class BlockGamesTest : public InProcessGame::SavedWorldTest {
protected:
    BlockGamesTest() : SavedWorldTest(2) {}
};

MiniGame* GameNamed(const char* name) { return MiniGamesManager::Instance()->FindGame(name).Get(); }

bool DoorOpen(const char* door) {
    return FramesUntil([&] {
        RefPtr<Game::Entity> entity = ByName(door);
        return entity.IsValid() && entity->GetBool(Attr::Q2DVisible);
    });
}

/// The puzzle's pieces at rest and its window taking the mouse.
bool PuzzleReady(PuzzleBlocksBase* game) {
    return FramesUntil([&] {
        return game->GetState() != MiniGame::Running || (game->AllPiecesIdle() && !game->GetWindow()->IsInputBlocked());
    });
}

/// Solves the running puzzle with the mouse: the gap's shuffle moves undone one by one, each
/// by a click on the piece that lies where the gap has to go.
int SolvePuzzle(const char* name) {
    if (!FramesUntil([&] { return GameNamed(name) && GameNamed(name)->GetState() == MiniGame::Running; })) return 1;
    auto* game = static_cast<PuzzleBlocksBase*>(GameNamed(name));
    if (game->GetShuffleMoves().Size() != 20) return 2;
    const Array<int32_t> moves = game->GetShuffleMoves();
    static constexpr int Reverse[4] = {1, 0, 3, 2};
    for (int i = moves.Size() - 1; i >= 0; i--) {
        if (!PuzzleReady(game)) return 3;
        const int e = game->SlotOf(game->GetEmptyPart());
        const int d = Reverse[moves[i]];
        const int target = e + (d == 0 ? -game->GetCols() : d == 1 ? game->GetCols() : d == 2 ? -1 : 1);
        const int piece = game->GetBoard()[target];
        const float2 at = game->GetPieces()[piece]->GetPosition();
        ClickAt(at.x(), at.y());
        if (game->SlotOf(piece) != e) return 4;  // the click moved it into the gap
    }
    // The picture shows once the last piece rests, then the game is won.
    if (!FramesUntil([&] { return game->GetState() == MiniGame::Completed; })) return 5;
    RefPtr<Game::Entity> picture = ByName("template");
    if (!picture.IsValid() || !picture->GetBool(Attr::Q2DVisible)) return 6;
    return 0;
}

/// Turns the dial by mouse clicks until it stands at `target`.
bool TurnDial(Lock* lock, const char* dialName, int target) {
    RefPtr<Game::Entity> dial = ByName(dialName);
    if (!dial.IsValid()) return false;
    const Guid id = dial->GetGuid(Attr::Guid);
    const int index = lock->GetDialPositions().FindIndex(id);
    if (index == -1) return false;
    while (lock->GetDialPositions().ValueAtIndex(index) != target) {
        const int before = lock->GetDialPositions().ValueAtIndex(index);
        if (!ClickEntity(dialName)) return false;
        const int after = lock->GetDialPositions().FindIndex(id) == -1 ? -1 : lock->GetDialPositions().ValueAtIndex(index);
        if (after != (before + 1) % 4) return false;
        if (lock->GetState() != MiniGame::Running) return true;
    }
    return true;
}

const char* const kDials[] = {"lock_dial_a", "lock_dial_b", "lock_dial_c"};
// The lamp puzzle's home lights, one per piece.
const char* const kLamps[] = {"puzzle_1_1", "puzzle_1_2", "puzzle_1_3", "puzzle_1_4",
                              "puzzle_2_1", "puzzle_2_2", "puzzle_2_3", "puzzle_2_4"};

TEST_F(BlockGamesTest, EachGameIsWonWithTheMouseItsDoorOpensAndTheWinsSurviveARestart) {
    const int first = RunGame([] {
        if (!InProcessGame::SwitchTo("demo_study")) return 10;

        if (!EnterThrough("study_to_sliding", "room_slidingblocks")) return 11;
        if (const int step = SolvePuzzle("puzzleBlocksBase")) return 20 + step;
        if (!DoorOpen("sliding_door")) return 12;
        if (!EnterThrough("sliding_to_study", "demo_study")) return 13;

        if (!EnterThrough("study_to_light", "room_lightblocks")) return 30;
        if (const int step = SolvePuzzle("lightPuzzleBlocks")) return 40 + step;
        // Every piece home: every lamp of the room is lit.
        for (const char* lamp : kLamps) {
            if (!ByName(lamp).IsValid() || !ByName(lamp)->GetBool(Attr::Q2DVisible)) return 31;
        }
        if (!DoorOpen("light_door")) return 32;
        if (!EnterThrough("light_to_study", "demo_study")) return 33;

        if (!EnterThrough("study_to_lock", "room_lock")) return 50;
        if (!FramesUntil([] { return GameNamed("lock") && GameNamed("lock")->GetState() == MiniGame::Running; })) return 51;
        auto* lock = static_cast<Lock*>(GameNamed("lock"));
        if (lock->GetDialImages().Size() != 3) return 52;
        for (const char* dial : kDials) {
            if (!TurnDial(lock, dial, 0)) return 53;
        }
        if (lock->GetState() != MiniGame::Completed) return 54;
        if (!DoorOpen("lock_door")) return 55;
        if (!EnterThrough("lock_to_study", "demo_study")) return 56;
        return 0;
    });
    ASSERT_EQ(first, 0) << output;
    EXPECT_EQ(Sql("SELECT Name, GameStatus FROM _Instance_MiniGame WHERE GameLevel IN ('room_slidingblocks', 'room_lightblocks', 'room_lock') ORDER BY Name;"),
              "lightPuzzleBlocks|completed\nlock|completed\npuzzleBlocksBase|completed");
    EXPECT_EQ(Sql("SELECT ItemsState FROM _Instance_MiniGame WHERE Name = 'lock';"),
              "b10cc000-0000-4000-8000-000000000037;0;b10cc000-0000-4000-8000-000000000038;0;"
              "b10cc000-0000-4000-8000-000000000039;0");
    EXPECT_EQ(Sql("SELECT Name, Q2DVisible FROM _Instance_Decoration WHERE Name LIKE '%_door' AND _Level IN ('room_slidingblocks', 'room_lightblocks', 'room_lock')"
                  " ORDER BY Name;"),
              "light_door|1\nlock_door|1\nsliding_door|1");

    // A restart on the saved world: every game stays won, nothing starts again.
    const int second = RunGame([] {
        for (const char* level : {"room_slidingblocks", "room_lightblocks", "room_lock"}) {
            if (!InProcessGame::SwitchTo(level)) return 60;
            Frames(5);
            for (const char* name : {"puzzleBlocksBase", "lightPuzzleBlocks", "lock"}) {
                if (!GameNamed(name) || GameNamed(name)->GetState() != MiniGame::Completed) return 61;
            }
        }
        RefPtr<Game::Entity> door = ByName("lock_door");
        if (!door.IsValid() || !door->GetBool(Attr::Q2DVisible)) return 62;
        return 0;
    });
    ASSERT_EQ(second, 0) << output;
}

TEST_F(BlockGamesTest, AHalfPlayedGameIsFoundAsItWasAndItsSkipPanelFinishesIt) {
    const int code = RunGame([] {
        if (!InProcessGame::SwitchTo("demo_study")) return 10;
        // The sliding stones: one move, out and back in: the same board.
        if (!EnterThrough("study_to_sliding", "room_slidingblocks")) return 11;
        if (!FramesUntil([] { return GameNamed("puzzleBlocksBase")->GetState() == MiniGame::Running; })) return 12;
        auto* puzzle = static_cast<PuzzleBlocksBase*>(GameNamed("puzzleBlocksBase"));
        if (!PuzzleReady(puzzle)) return 13;
        const int e = puzzle->SlotOf(puzzle->GetEmptyPart());
        const int neighbour = puzzle->GetBoard()[e % 3 > 0 ? e - 1 : e + 1];
        const float2 at = puzzle->GetPieces()[neighbour]->GetPosition();
        ClickAt(at.x(), at.y());
        if (puzzle->SlotOf(neighbour) != e) return 14;
        if (!PuzzleReady(puzzle)) return 15;
        Array<int32_t> board = puzzle->GetBoard();
        if (!EnterThrough("sliding_to_study", "demo_study")) return 16;
        if (!EnterThrough("study_to_sliding", "room_slidingblocks")) return 17;
        if (puzzle->GetState() != MiniGame::Running || puzzle->GetWindow()->IsHidden()) return 18;
        for (int s = 0; s < board.Size(); s++) {
            if (puzzle->GetBoard()[s] != board[s]) return 19;
        }
        if (!EnterThrough("sliding_to_study", "demo_study")) return 20;

        // The lock: one dial turned, out and back in: the same positions and turned images.
        if (!EnterThrough("study_to_lock", "room_lock")) return 30;
        if (!FramesUntil([] { return GameNamed("lock")->GetState() == MiniGame::Running; })) return 31;
        auto* lock = static_cast<Lock*>(GameNamed("lock"));
        const int before = lock->GetDialPositions().ValueAtIndex(0);
        if (!TurnDial(lock, kDials[0], (before + 1) % 4)) return 32;
        const String positions = lock->DialPositionsToString();
        if (!EnterThrough("lock_to_study", "demo_study")) return 33;
        if (lock->GetDialImages().Size() != 0) return 34;  // released with the level
        if (!EnterThrough("study_to_lock", "room_lock")) return 35;
        if (lock->DialPositionsToString() != positions || lock->GetState() != MiniGame::Running) return 36;
        if (lock->GetDialImages().Size() != 3) return 37;
        if (lock->GetDialImages().ValueAtIndex(0)->GetAngle() != float(lock->GetDialPositions().ValueAtIndex(0) * 90)) return 38;

        // The skip panel finishes it, whatever the dials show; the script opens the door.
        if (!ClickEntity("lock_skip")) return 40;
        if (!FramesUntil([&] { return lock->GetState() == MiniGame::Completed; })) return 41;
        if (!DoorOpen("lock_door")) return 42;
        if (ByName("lock_skip")->GetBool(Attr::Q2DVisible)) return 43;

        // The lamp puzzle skipped unplayed: the game only takes its board away, and the
        // room's skip script shows the picture and every lamp, as a win leaves them.
        if (!EnterThrough("lock_to_study", "demo_study")) return 50;
        if (!EnterThrough("study_to_light", "room_lightblocks")) return 51;
        if (!FramesUntil([] { return GameNamed("lightPuzzleBlocks")->GetState() == MiniGame::Running; })) return 52;
        if (!ClickEntity("light_skip")) return 53;
        if (!FramesUntil([] { return GameNamed("lightPuzzleBlocks")->GetState() == MiniGame::Completed; })) return 54;
        if (!DoorOpen("light_door")) return 55;
        if (!ByName("template")->GetBool(Attr::Q2DVisible)) return 56;
        for (const char* lamp : kLamps) {
            if (!ByName(lamp).IsValid() || !ByName(lamp)->GetBool(Attr::Q2DVisible)) return 57;
        }
        return 0;
    });
    ASSERT_EQ(code, 0) << output;
    EXPECT_EQ(Sql("SELECT GameStatus FROM _Instance_MiniGame WHERE Name = 'lock';"), "completed");
    EXPECT_EQ(Sql("SELECT GameStatus FROM _Instance_MiniGame WHERE Name = 'puzzleBlocksBase';"), "running");
    EXPECT_EQ(Sql("SELECT GameStatus FROM _Instance_MiniGame WHERE Name = 'lightPuzzleBlocks';"), "completed");
}

}  // namespace
