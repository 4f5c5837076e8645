// Reads of the saved game that the disk refuses (the engine's SQLite layer made to fail the
// nth read), one at a time, from the world's open to the first frame of its first level, on
// the demo content: the world opened as the start does (LoadProfileWorld, here as a change
// of player runs it, after the start's own). No read ends the game with a fatal error or
// has the saved game set aside; either the refused read changed nothing, or the player is
// told in a box, the game is asked to quit and the file keeps its last save byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/gameapp.h"
#include "db/dbserver.h"
#include "db/sqlite3vfs.h"
#include "game/basegamefeatureunit.h"
#include "game/gameserver.h"
#include "game/loaderserver.h"
#include "scene2d/q2dgamefeatureunit.h"
#include "tests/db/dbfixture.h"
#include "tests/integration/inprocessgame.h"
#include "tests/support/consolelog.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

using TestSupport::ReadBytes;

// What a start with a refused read ended in (the child's exit code).
enum Outcome : int {
    PlaysOn = 0,     // no box, the game goes on
    EndsTold = 1,    // a box, and the game is asked to quit (or closes already)
    Unclear = 2,     // a box in play without the quit, or a quit without a box
    NotOpened = 90,  // the game did not open
};

class RefusedReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = InProcessGame::DemoHome();
        ASSERT_TRUE(fs::exists(home_ + "/export/db/game.db4")) << "no demo content in " << home_;
    }

    std::string Folder() const { return data_.File("data") + "/Tamblix/QuarvelWorld/player_1"; }
    std::string World() const { return Folder() + "/world.db4"; }
    /// The world as the last save before the refused read left it (written by the child).
    std::string LastSave() const { return data_.File("lastsave.db4"); }
    std::string ReadCountFile() const { return data_.File("reads.txt"); }
    std::string BoxesFile() const { return data_.File("boxes.txt"); }
    /// Every table's rows, through the sqlite3 tool.
    std::string Tables(const std::string& file) const { return DbTest::Sqlite(file, ".dump"); }
    /// Files beside the world that a set-aside leaves ("world.db4.damaged-...").
    std::vector<std::string> SetAside() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(Folder())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("world.db4.", 0) == 0) found.push_back(name);
        }
        return found;
    }

    /// A run of the game in a child: the start, the world saved and closed as a change of
    /// player does, then opened again as the start does with the `n`th read of the saved
    /// game refused (none for 0), and one frame of the level it opens at. The reads from
    /// the open to that frame go to ReadCountFile().
    InProcessGame::ChildRun StartRefusingRead(int32_t n) {
        return InProcessGame::RunInChild(home_, data_, [&] {
            GameApp app;
            app.SetCmdLineArgs(CmdLine(String("")));
            if (!app.Open()) return int(NotOpened);
            BaseGameFeatureUnit* unit = BaseGameFeatureUnit::Instance();
            Db::DbServer* db = Db::DbServer::Instance();
            unit->CleanupWorld();
            db->CloseGameDatabase();
            Q2DGameFeatureUnit::Instance()->ResetManagers();
            fs::copy_file(World(), LastSave(), fs::copy_options::overwrite_existing);
            // The start's check of the world comes before the open: its reads are counted
            // here (a check of the same file reads the same) and passed over.
            const String worldPath = BaseGameFeatureUnit::WorldPathOf(LoaderServer::Instance()->GetCurrentProfile());
            const int64_t beforeCheck = Db::Sqlite3Vfs::GetReadCount();
            db->InspectGameDatabase(worldPath);
            const int64_t checkReads = Db::Sqlite3Vfs::GetReadCount() - beforeCheck;

            TestSupport::ConsoleLog log;
            const int64_t before = Db::Sqlite3Vfs::GetReadCount();
            if (n > 0) Db::Sqlite3Vfs::FailNthRead(int32_t(checkReads + n));
            unit->LoadProfileWorld();
            InProcessGame::Frames(1);
            Db::Sqlite3Vfs::ClearFaults();
            std::ofstream(ReadCountFile()) << Db::Sqlite3Vfs::GetReadCount() - before - checkReads;
            const bool quit = Game::GameServer::Instance()->IsQuitRequested();
            const bool toldBeforeClose = !log.Boxes().empty();
            // A read refused in the frame is found at the close's save at the latest.
            app.Close();
            std::ofstream(BoxesFile()) << log.Boxes();
            if (toldBeforeClose != quit) return int(Unclear);
            return int(log.Boxes().empty() ? PlaysOn : EndsTold);
        });
    }

    /// The player folder as a run left it, put back before each start.
    void KeepPlayer() { fs::copy(data_.File("data"), data_.File("kept"), fs::copy_options::recursive); }
    void PutBackPlayer() {
        fs::remove_all(data_.File("data"));
        fs::copy(data_.File("kept"), data_.File("data"), fs::copy_options::recursive);
    }

    std::string home_;
    TestSupport::TempDir data_;
};

TEST_F(RefusedReadTest, EachReadRefusedFromTheOpenToTheFirstFrameKeepsTheLastSave) {
    // A world saved in the hall, with a level to resume at and the globals of a game played.
    const InProcessGame::ChildRun played = InProcessGame::RunInChild(home_, data_, [&] {
        GameApp app;
        app.SetCmdLineArgs(CmdLine(String("")));
        if (!app.Open()) return int(NotOpened);
        const bool inHall = InProcessGame::SwitchTo("demo_hall");
        app.Close();
        return inHall ? 0 : 1;
    });
    ASSERT_TRUE(played.exited && played.code == 0) << played.output;
    KeepPlayer();

    // Without a refused read: the reads to count, and the tables a start leaves.
    const InProcessGame::ChildRun clean = StartRefusingRead(0);
    ASSERT_TRUE(clean.exited && clean.code == PlaysOn) << clean.output;
    const int32_t reads = std::stoi(ReadBytes(ReadCountFile()));
    ASSERT_GT(reads, 10);
    const std::string tables = Tables(World());
    ASSERT_NE(tables.find("demo_hall"), std::string::npos);

    for (int32_t n = 1; n <= reads; n++) {
        SCOPED_TRACE(testing::Message() << "read " << n << " of " << reads << " refused");
        PutBackPlayer();
        const InProcessGame::ChildRun run = StartRefusingRead(n);
        ASSERT_TRUE(run.exited) << "died: " << run.output;
        ASSERT_TRUE(run.code == PlaysOn || run.code == EndsTold) << "ended with " << run.code << ": " << run.output;
        EXPECT_EQ(SetAside(), std::vector<std::string>()) << run.output;
        if (run.code == EndsTold) {
            EXPECT_EQ(ReadBytes(World()), ReadBytes(LastSave())) << run.output;
            EXPECT_NE(ReadBytes(BoxesFile()).find("could not be read"), std::string::npos) << run.output;
        } else {
            EXPECT_EQ(Tables(World()), tables) << run.output;
        }
    }
}

}  // namespace
