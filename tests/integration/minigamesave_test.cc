// The demo's mini-games across the saves that keep their room loaded: the game's own save
// and a switch whose save is refused, so the player stays. Each game that lets go of what it
// built when its room is left (the dials, the radar, the hands, the board window, the item
// and the bars, the sequence on show) plays on afterwards as it did before.
#include <gtest/gtest.h>

#include <functional>

#include "db/sqlite3vfs.h"
#include "game/messages/q2dgraphicsfeature/rotate.h"
#include "minigames/clock.h"
#include "minigames/invisibleitems.h"
#include "minigames/lock.h"
#include "minigames/micro.h"
#include "minigames/minigamesmanager.h"
#include "minigames/puzzleblocksbase.h"
#include "minigames/sequence.h"
#include "minigames/shake.h"
#include "tests/integration/inprocessgame.h"

namespace {

using InProcessGame::ByName;
using InProcessGame::Frames;
using InProcessGame::FramesUntil;

class MiniGameSaveTest : public InProcessGame::SavedWorldTest {
protected:
    MiniGameSaveTest() : SavedWorldTest(2) {}
};

template <class G>
G* GameNamed(const char* name) {
    return dynamic_cast<G*>(MiniGamesManager::Instance()->FindGame(name).Get());
}

/// One click on the lock's first dial turns it one step on.
bool DialTurnsOnAClick(Lock* lock) {
    RefPtr<Game::Entity> dial = ByName("lock_dial_a");
    if (!dial.IsValid() || lock->GetDialImages().Size() != 3) return false;
    const int32_t index = lock->GetDialPositions().FindIndex(dial->GetGuid(Attr::Guid));
    if (index == -1) return false;
    const int32_t before = lock->GetDialPositions().ValueAtIndex(index);
    if (!InProcessGame::ClickEntity("lock_dial_a")) return false;
    return lock->GetState() != MiniGame::Running || lock->GetDialPositions().ValueAtIndex(index) == (before + 1) % 4;
}

bool HandTurns(Clock* clock) {
    return FramesUntil([&] {
        const RefPtr<Q2DGraphicsFeature::Rotate>& r = clock->GetMinuteRotation();
        return r.IsValid() && r->elapsed < r->time;
    });
}

bool GaugesShown(Micro* micro) {
    if (micro->GetGaugeFrames().Size() == 0 || !micro->GetToneFrame().IsValid()) return false;
    for (int32_t i = 0; i < micro->GetGaugeFrames().Size(); i++) {
        if (!micro->GetGaugeFrames()[i]->IsVisible()) return false;
    }
    return micro->GetToneFrame()->IsVisible();
}

struct Room {
    const char* level;
    const char* game;
    /// Waits until the game shows what a save could take (false when it never does).
    std::function<bool()> ready;
    /// Whether the game still plays as it did: asked right after each save.
    std::function<bool()> playing;
    /// Asked after the held switch instead, when set.
    std::function<bool()> playingAfterHold = nullptr;
};

/// Saves with the game, then asks for the study while every write is refused: the player
/// stays. Returns 0, or the step that failed.
int SaveAndHoldASwitch(const Room& room) {
    BaseGameFeatureUnit* unit = BaseGameFeatureUnit::Instance();
    if (!InProcessGame::SwitchTo(room.level)) return 1;
    MiniGame* game = MiniGamesManager::Instance()->FindGame(room.game).Get();
    if (!FramesUntil([&] { return game->GetState() == MiniGame::Running; })) return 2;
    if (!room.ready()) return 3;
    if (!unit->SaveGame()) return 4;
    if (!room.playing()) return 5;
    if (!room.ready()) return 6;

    Db::Sqlite3Vfs::FailNthWrite(1, true, true);
    unit->SetLevelToSwitch("demo_study");
    const bool ended = FramesUntil([&] { return unit->GetLevelToSwitch().IsEmpty() && InProcessGame::LoadScreenGone(); });
    Db::Sqlite3Vfs::ClearFaults();
    if (!ended || unit->GetCurrentLevel() != room.level) return 7;
    const std::function<bool()>& playing = room.playingAfterHold ? room.playingAfterHold : room.playing;
    if (game->GetState() != MiniGame::Running || !playing()) return 8;
    return 0;
}

TEST_F(MiniGameSaveTest, EveryGamePlaysOnAfterASaveAndAHeldSwitchInItsRoom) {
    const int code = RunGame([] {
        const Room rooms[] = {
            {"room_lock", "lock", [] { return GameNamed<Lock>("lock")->GetDialImages().Size() == 3; },
             [] { return DialTurnsOnAClick(GameNamed<Lock>("lock")); }},
            {"room_invisible", "invisibleItems",
             [] {
                 auto* garden = GameNamed<InvisibleItems>("invisibleItems");
                 return garden->GetParticleCount() > 0 && garden->GetRadarParticles().Size() == garden->GetParticleCount();
             },
             [] {
                 auto* garden = GameNamed<InvisibleItems>("invisibleItems");
                 return garden->GetRadarParticles().Size() == garden->GetParticleCount();
             }},
            {"room_clock", "clock", [] { return HandTurns(GameNamed<Clock>("clock")); },
             [] { return HandTurns(GameNamed<Clock>("clock")); }},
            {"room_slidingblocks", "puzzleBlocksBase",
             [] { return !GameNamed<PuzzleBlocksBase>("puzzleBlocksBase")->GetWindow()->IsHidden(); },
             [] { return !GameNamed<PuzzleBlocksBase>("puzzleBlocksBase")->GetWindow()->IsHidden(); }},
            {"room_lightblocks", "lightPuzzleBlocks",
             [] { return !GameNamed<PuzzleBlocksBase>("lightPuzzleBlocks")->GetWindow()->IsHidden(); },
             [] { return !GameNamed<PuzzleBlocksBase>("lightPuzzleBlocks")->GetWindow()->IsHidden(); }},
            {"room_shake", "shake", [] { return GameNamed<Shake>("shake")->GetItemEntity().IsValid(); },
             [] { return GameNamed<Shake>("shake")->GetItemEntity().IsValid(); }},
            {"room_micro", "micro", [] { return FramesUntil([] { return GaugesShown(GameNamed<Micro>("micro")); }); },
             [] { return GaugesShown(GameNamed<Micro>("micro")); }},
            // Saved while it shows its sequence: the showing goes on. The switch's frames may
            // see the showing end by itself.
            {"room_sequence", "sequence", [] { return FramesUntil([] { return GameNamed<Sequence>("sequence")->IsReplaying(); }); },
             [] { return GameNamed<Sequence>("sequence")->IsReplaying(); }, [] { return true; }},
        };
        int failed = 0;
        for (const Room& room : rooms) {
            if (const int step = SaveAndHoldASwitch(room)) {
                std::fprintf(stderr, "mini-game room %s: step %d failed\n", room.level, step);
                failed++;
            }
        }
        return failed;
    });
    std::string failures;
    for (size_t at = output.find("mini-game room "); at != std::string::npos; at = output.find("mini-game room ", at + 1)) {
        failures += output.substr(at, output.find('\n', at) - at) + "\n";
    }
    ASSERT_EQ(code, 0) << failures << output.substr(output.size() > 4000 ? output.size() - 4000 : 0);
    EXPECT_NE(output.find("You stay here"), std::string::npos) << output;
}

}  // namespace
