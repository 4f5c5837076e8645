// The demo's ending, in the game itself (child processes on the built demo content and one
// saved world, mouse events through the null window back end): a world whose fifteen study
// games are all completed plays the ending (the world holds no row of the ending, so it is
// also one saved before the ending existed)
// when the study starts: the player's closing line, which waits until it is clicked away,
// then the credits; the game is marked finished in the saved world, and the menu's "play"
// then asks before the tale starts again. A study with a game still open plays no ending. An
// ending whose switch to the credits a full disk holds leaves the game unfinished: once the
// disk has room, the next start of the study plays it again.
#include <gtest/gtest.h>

#include <string>

#include "db/attr/attributes.h"
#include "db/sqlite3vfs.h"
#include "game/basegamefeatureunit.h"
#include "game/globalattrsmanager.h"
#include "screens/messages/messagemanager.h"
#include "tests/integration/inprocessgame.h"

namespace {

using InProcessGame::DismissMessage;
using InProcessGame::Frames;
using InProcessGame::FramesUntil;

// The closing line's text.
const char* const kClosingLine = "7e578700-0000-4000-8000-000000000001";

std::string CurrentLevel() { return BaseGameFeatureUnit::Instance()->GetCurrentLevel().AsCharPtr(); }

bool ClosingLineShown() {
    return MessageManager::Instance()->GetCurrentTextId() == Guid::FromString(kClosingLine);
}

bool GameFinished() {
    GlobalAttrsManager* globals = GlobalAttrsManager::Instance();
    return globals->HasAttr(Attr::FinishGame) && globals->GetBool(Attr::FinishGame);
}

class StudyEndingTest : public InProcessGame::SavedWorldTest {
protected:
    StudyEndingTest() : SavedWorldTest(2) {}

    /// A first run makes the player's world; then its games are marked as `status`.
    void SaveWorldWithGames(const std::string& status) {
        ASSERT_EQ(RunGame([] { return InProcessGame::SwitchTo("demo_hall") ? 0 : 10; }), 0) << output;
        Sql("UPDATE _Instance_MiniGame SET GameStatus = '" + status + "';");
        ASSERT_EQ(Sql("SELECT COUNT(*) FROM _Instance_MiniGame WHERE GameStatus = '" + status + "';"), "15");
    }
};

TEST_F(StudyEndingTest, AStudyWithEveryGameCompletedPlaysTheEnding) {
    SaveWorldWithGames("completed");
    const int played = RunGame([] {
        if (!InProcessGame::SwitchTo("demo_study")) return 10;
        if (!FramesUntil(ClosingLineShown)) return 11;
        // The credits wait for the closing line, and the game is not finished before it.
        Frames(30);
        if (CurrentLevel() != "demo_study") return 12;
        if (GameFinished()) return 13;
        if (!DismissMessage()) return 14;
        if (!FramesUntil([] { return CurrentLevel() == "credits" && InProcessGame::LoadScreenGone(); })) return 15;
        // The credits' own trigger marks it once the level has started.
        if (!FramesUntil(GameFinished)) return 16;
        // The credits lead back to the menu.
        InProcessGame::ClickAt(512.0f, 384.0f);
        if (!FramesUntil([] { return CurrentLevel() == "menu_final" && InProcessGame::LoadScreenGone(); })) return 17;
        return 0;
    });
    ASSERT_EQ(played, 0) << output;
    EXPECT_EQ(Sql("SELECT FinishGame FROM _Globals;"), "1");
    EXPECT_EQ(Sql("SELECT CurrentLevel, PreviousLevel FROM _Globals;"), "menu_final|demo_study");
}

TEST_F(StudyEndingTest, AnEndingHeldByAFullDiskPlaysAgainOnceTheDiskHasRoom) {
    SaveWorldWithGames("completed");
    const int played = RunGame([] {
        BaseGameFeatureUnit* unit = BaseGameFeatureUnit::Instance();
        if (!InProcessGame::SwitchTo("demo_study")) return 10;
        if (!FramesUntil(ClosingLineShown)) return 11;
        // The disk takes no byte more: the switch to the credits is held, the player stays.
        Db::Sqlite3Vfs::FailNthWrite(1, true, true);
        if (!DismissMessage()) return 12;
        const bool held = FramesUntil([&] { return unit->GetLevelToSwitch().IsEmpty() && InProcessGame::LoadScreenGone(); });
        Db::Sqlite3Vfs::ClearFaults();
        if (!held || CurrentLevel() != "demo_study") return 13;
        // Not finished: the menu still leads back into the study, where the ending plays.
        if (GameFinished()) return 14;
        if (!InProcessGame::SwitchTo(BaseGameFeatureUnit::MenuLevel)) return 15;
        if (GameFinished()) return 16;
        if (!InProcessGame::SwitchTo("demo_study")) return 17;
        if (!FramesUntil(ClosingLineShown)) return 18;
        if (!DismissMessage()) return 19;
        if (!FramesUntil([] { return CurrentLevel() == "credits" && InProcessGame::LoadScreenGone(); })) return 20;
        if (!FramesUntil(GameFinished)) return 21;
        return 0;
    });
    ASSERT_EQ(played, 0) << output;
    EXPECT_EQ(Sql("SELECT FinishGame FROM _Globals;"), "1");
}

TEST_F(StudyEndingTest, AStudyWithAGameStillOpenPlaysNoEnding) {
    SaveWorldWithGames("completed");
    Sql("UPDATE _Instance_MiniGame SET GameStatus = 'notstarted' WHERE Name = 'magicDust';");
    const int played = RunGame([] {
        if (!InProcessGame::SwitchTo("demo_study")) return 10;
        // The seals show by the study's start; by then the ending would have begun.
        if (!FramesUntil([] {
                RefPtr<Game::Entity> seal = InProcessGame::ByName("study_mark_clock");
                return seal.IsValid() && seal->GetBool(Attr::Q2DVisible);
            })) {
            return 11;
        }
        Frames(60);
        if (MessageManager::Instance()->GetCurrentTextId().IsValid()) return 12;
        if (CurrentLevel() != "demo_study" || GameFinished()) return 13;
        return 0;
    });
    ASSERT_EQ(played, 0) << output;
}

}  // namespace
