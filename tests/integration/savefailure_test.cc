// Saves that the world file refuses, on the real program: a full disk (the engine's SQLite
// layer made to answer every write as a full disk does) when the player starts a new game
// from the menu, a world whose table refuses changes (a trigger) at a save while playing and
// at the close, and a world file that turns unwritable in play (a disk error: its journal is
// written, the file is not, and the journal cannot be played back until the disk works),
// at a level switch and under a level load. None ends the game with a fatal error: the world
// file keeps its last good save, the player is told in a message box (recorded through
// VANTRIS_RECORD_MESSAGE_BOXES) and the game goes on or closes in order with code 0.
//
// Environment as in gamerun_test.cc: VANTRIS_GAME_EXE names the program, VANTRIS_CONTENT_HOME
// the built demo content. The game runs on an Xvfb of the test's own, where boxes would go
// on screen and so are recorded (a question gets the answer VANTRIS_RECORD_ANSWER names).
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/gameapp.h"
#include "db/attr/attributes.h"
#include "db/command.h"
#include "db/dbfactory.h"
#include "db/dbserver.h"
#include "db/sqlite3vfs.h"
#include "game/basegamefeatureunit.h"
#include "game/entitymanager.h"
#include "game/gameserver.h"
#include "game/globalattrsmanager.h"
#include "scene2d/q2dgamefeatureunit.h"
#include "tests/db/dbfixture.h"
#include "tests/integration/xserver.h"
#include "tests/support/childprocess.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace {

using TestSupport::ReadBytes;

namespace fs = std::filesystem;

fs::path SaveFailureBuildFolder() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path(); }

std::string SaveFailureEnvOr(const char* name, const fs::path& fallback) {
    const char* value = std::getenv(name);
    return (value && value[0]) ? std::string(value) : fallback.string();
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) n++;
    return n;
}

struct Ended {
    int exitCode = -1;  // -1: not ended by exit (a signal)
    std::string output;
};

class SaveFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        exe_ = SaveFailureEnvOr("VANTRIS_GAME_EXE", SaveFailureBuildFolder() / "app" / "vantris");
        home_ = SaveFailureEnvOr("VANTRIS_CONTENT_HOME", SaveFailureBuildFolder() / "home");
        ASSERT_TRUE(fs::exists(home_ + "/export/db/game.db4")) << "no demo content in " << home_;
        ASSERT_FALSE(x_.Display().empty()) << "Xvfb did not start";
    }

    std::string Folder() const { return temp_.File("data") + "/Tamblix/QuarvelWorld/player_1"; }
    std::string World() const { return Folder() + "/world.db4"; }
    std::string Boxes() const { return temp_.File("boxes.txt"); }

    /// Runs `body` in a child process set up as a run of the game; body ends the process.
    template <class Body>
    Ended Run(Body body) const {
        Ended ended;
        const int status = TestSupport::RunWithOutput(
            [&] {
                setenv("VANTRIS_HOME", home_.c_str(), 1);
                setenv("XDG_DATA_HOME", temp_.File("data").c_str(), 1);
                setenv("XDG_RUNTIME_DIR", temp_.Path().c_str(), 1);
                x_.PlayHereRecordingBoxes(Boxes());
                body();
                return 99;
            },
            ended.output);
        if (status != -1 && WIFEXITED(status)) ended.exitCode = WEXITSTATUS(status);
        return ended;
    }

    /// The real program with these arguments (for the world the tests start from).
    Ended RunProgram(const std::vector<std::string>& args) const {
        return Run([&] {
            std::vector<char*> argv{const_cast<char*>(exe_.c_str())};
            for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(exe_.c_str(), argv.data());
            _exit(98);
        });
    }

    /// The crash dumps of the program and of this test program (a dump is named after its
    /// program; the other test programs, running beside, leave theirs on purpose).
    static std::vector<std::string> CrashDumps() {
        std::vector<std::string> dumps;
        const std::pair<fs::path, std::string> places[] = {{SaveFailureBuildFolder() / "app", "vantris_"},
                                                          {SaveFailureBuildFolder() / "tests", "integration_tests_"}};
        for (const auto& [folder, prefix] : places) {
            for (const auto& entry : fs::directory_iterator(folder)) {
                const std::string name = entry.path().filename().string();
                if (entry.path().extension() == ".dmp" && name.rfind(prefix, 0) == 0) dumps.push_back(entry.path().string());
            }
        }
        std::sort(dumps.begin(), dumps.end());
        return dumps;
    }

    TestSupport::XServer x_;
    std::string exe_;
    std::string home_;
    TestSupport::TempDir temp_;
};

// The menu's "New game" -> "Yes" with the disk full: the save of the world being left is
// refused and rolled back, the player is told once, and the close saves (and fails) again
// without a second box.
TEST_F(SaveFailureTest, NewGameOnAFullDiskKeepsTheLastSaveAndTellsThePlayerOnce) {
    ASSERT_EQ(RunProgram({"-frames", "30", "-level", "demo_hall"}).exitCode, 0);
    const std::string lastGood = ReadBytes(World());
    ASSERT_FALSE(lastGood.empty());
    const std::vector<std::string> dumpsBefore = CrashDumps();

    const Ended run = Run([&] {
        GameApp app;
        app.SetCmdLineArgs(CmdLine(String("")));
        if (!app.Open()) _exit(10);
        BaseGameFeatureUnit* unit = BaseGameFeatureUnit::Instance();
        if (unit->GetPreviousLevel() != "demo_hall") _exit(11);
        // From here on the disk takes no byte more.
        Db::Sqlite3Vfs::FailNthWrite(1, true, true);
        // What the menu's "Yes" to a new game does.
        unit->CleanupWorld();
        Q2DGameFeatureUnit::Instance()->ResetManagers();
        unit->NewGame(BaseGameFeatureUnit::MenuLevel);
        for (int frame = 0; frame < 3; frame++) Game::GameServer::Instance()->OnFrame();
        app.Close();
        _exit(0);
    });
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(CrashDumps(), dumpsBefore);
    const std::string boxes = ReadBytes(Boxes());
    EXPECT_EQ(Count(boxes, "The game could not be saved"), 1u) << boxes;
    EXPECT_NE(boxes.find("The disk is full"), std::string::npos) << boxes;
    EXPECT_NE(boxes.find(World()), std::string::npos) << boxes;
    // The world is left for good: the box promises no later save. Nothing was done since
    // the start, which the game cannot know: it claims no loss.
    EXPECT_NE(boxes.find("keeps its last save.\n"), std::string::npos) << boxes;
    EXPECT_EQ(boxes.find("is lost"), std::string::npos) << boxes;
    EXPECT_EQ(boxes.find("tries again"), std::string::npos) << boxes;
    // The last good save is whole, where the new game left it (kept beside a new world, or
    // in place when none could be made).
    bool kept = false;
    for (const auto& entry : fs::directory_iterator(Folder())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("world.db4", 0) == 0 && name.find("-journal") == std::string::npos) {
            kept = kept || ReadBytes(entry.path().string()) == lastGood;
        }
    }
    EXPECT_TRUE(kept) << run.output;
}

// A world whose table refuses the game's writes (a trigger added while the game runs): the
// save while playing fails whole, so does the save at the close, and the file stays as it
// was before them; one box says so.
TEST_F(SaveFailureTest, RefusingTableFailsTheSaveWholeAndTheGameClosesInOrder) {
    ASSERT_EQ(RunProgram({"-frames", "30", "-level", "demo_hall"}).exitCode, 0);
    const std::string keyName = DbTest::Sqlite(World(), "SELECT Name FROM _Instance_Item WHERE Id='key';");

    const Ended run = Run([&] {
        GameApp app;
        app.SetCmdLineArgs(CmdLine(String("")));
        if (!app.Open()) _exit(10);
        BaseGameFeatureUnit* unit = BaseGameFeatureUnit::Instance();
        unit->SetLevelToSwitch(unit->GetPreviousLevel());
        for (int frame = 0; frame < 200 && !unit->GetLevelToSwitch().IsEmpty(); frame++) {
            Game::GameServer::Instance()->OnFrame();
        }
        if (unit->GetCurrentLevel() != "demo_hall") _exit(11);
        {
            // Let go before the close: a statement still held keeps the file from closing.
            RefPtr<Db::Command> trigger = Db::DbFactory::Instance()->CreateCommand();
            if (!trigger->CompileAndExecute(Db::DbServer::Instance()->GetGameDatabase(),
                                            "CREATE TRIGGER refuse BEFORE UPDATE ON _Instance_Item "
                                            "BEGIN SELECT RAISE(ABORT, 'this world takes no changes'); END")) {
                _exit(12);
            }
        }
        const std::string before = ReadBytes(World());
        const Attr::Attribute keyId(Attr::Id, Variant(String("key")));
        RefPtr<Game::Entity> key = EntityManager::Instance()->GetEntityByAttr(keyId);
        if (!key) _exit(13);
        key->GetValueTable()->SetString(Attr::Name, key->GetRow(), "golden key");
        if (unit->SaveGame()) _exit(14);
        if (ReadBytes(World()) != before) _exit(15);
        app.Close();
        if (ReadBytes(World()) != before) _exit(16);
        _exit(0);
    });
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string boxes = ReadBytes(Boxes());
    EXPECT_EQ(Count(boxes, "The game could not be saved"), 1u) << boxes;
    EXPECT_NE(boxes.find("The saved game refuses changes"), std::string::npos) << boxes;
    EXPECT_NE(boxes.find("this world takes no changes"), std::string::npos) << boxes;
    EXPECT_EQ(DbTest::Sqlite(World(), "SELECT Name FROM _Instance_Item WHERE Id='key';"), keyName);
    EXPECT_EQ(DbTest::Sqlite(World(), "SELECT CurrentLevel FROM _Globals;"), "menu_final");
}

// Opens the game on the world left by a run in the hall and goes to the hall; false when
// it did not get there.
bool OpenInTheHall(GameApp& app) {
    app.SetCmdLineArgs(CmdLine(String("")));
    if (!app.Open()) return false;
    BaseGameFeatureUnit* unit = BaseGameFeatureUnit::Instance();
    unit->SetLevelToSwitch(unit->GetPreviousLevel());
    for (int frame = 0; frame < 200 && !unit->GetLevelToSwitch().IsEmpty(); frame++) Game::GameServer::Instance()->OnFrame();
    return unit->GetCurrentLevel() == "demo_hall";
}

/// Asks for the switch and runs frames until it has run or was given up; the level then.
std::string SwitchEndsIn(const char* level) {
    BaseGameFeatureUnit* unit = BaseGameFeatureUnit::Instance();
    unit->SetLevelToSwitch(level);
    for (int frame = 0; frame < 200 && !unit->GetLevelToSwitch().IsEmpty(); frame++) Game::GameServer::Instance()->OnFrame();
    return unit->GetCurrentLevel().AsCharPtr();
}

// The world file turns unwritable in the hall: the menu button's switch finds the save
// refused with a disk error and is given up (a box), so is the next; the hall plays on.
// Once the disk works again the next switch saves (the journal the failed commit left is
// played back first) and the study is entered; the close saves there.
TEST_F(SaveFailureTest, ADiskErrorAtASwitchKeepsThePlayerInTheRoomUntilTheDiskWorks) {
    ASSERT_EQ(RunProgram({"-frames", "30", "-level", "demo_hall"}).exitCode, 0);
    const std::vector<std::string> dumpsBefore = CrashDumps();
    const Ended run = Run([&] {
        GameApp app;
        if (!OpenInTheHall(app)) _exit(10);
        Db::Sqlite3Vfs::RefuseDatabaseFileWrites(true);
        if (SwitchEndsIn(BaseGameFeatureUnit::MenuLevel) != "demo_hall") _exit(11);
        if (SwitchEndsIn("demo_study") != "demo_hall") _exit(12);
        for (int frame = 0; frame < 10; frame++) Game::GameServer::Instance()->OnFrame();
        Db::Sqlite3Vfs::RefuseDatabaseFileWrites(false);
        if (SwitchEndsIn("demo_study") != "demo_study") _exit(13);
        app.Close();
        _exit(0);
    });
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(CrashDumps(), dumpsBefore);
    const std::string boxes = ReadBytes(Boxes());
    EXPECT_EQ(Count(boxes, "The game could not be saved. The disk reported an error (disk I/O error)"), 2u) << boxes;
    EXPECT_EQ(Count(boxes, "You stay here"), 2u) << boxes;
    EXPECT_FALSE(fs::exists(World() + "-journal"));
    // The switch's save reached the file: the world resumes in the study.
    EXPECT_EQ(DbTest::Sqlite(World(), "SELECT CurrentLevel FROM _Globals;"), "demo_study");
}

// A level load that cannot read the world (here: after a failed commit the journal cannot be
// played back while the disk fails) is told, and the game ends in order; nothing is saved
// over the last save, which the file keeps once the journal is played back.
TEST_F(SaveFailureTest, AWorldThatCannotBeReadAtALevelLoadIsToldAndTheGameEndsInOrder) {
    ASSERT_EQ(RunProgram({"-frames", "30", "-level", "demo_hall"}).exitCode, 0);
    const std::string everything = ".mode quote\nSELECT * FROM _Globals; SELECT * FROM _Inventory; SELECT * FROM "
                                   "_Instance_Item; SELECT * FROM _Instance_Levels;";
    const std::string lastGood = temp_.File("lastgood.db4");
    const std::vector<std::string> dumpsBefore = CrashDumps();
    const Ended run = Run([&] {
        GameApp app;
        if (!OpenInTheHall(app)) _exit(10);
        // The world as its last save left it, before the disk fails.
        std::ofstream(lastGood, std::ios::binary) << ReadBytes(World());
        Db::Sqlite3Vfs::RefuseDatabaseFileWrites(true);
        BaseGameFeatureUnit* unit = BaseGameFeatureUnit::Instance();
        if (unit->SaveGame()) _exit(11);
        // A switch's tear-down and set-up, without the switch's own save first.
        unit->CleanupWorld();
        unit->SetCurrentLevel("demo_study");
        unit->SetupWorldFromCurrentLevel();
        if (!Game::GameServer::Instance()->IsQuitRequested()) _exit(12);
        for (int frame = 0; frame < 3; frame++) Game::GameServer::Instance()->OnFrame();
        app.Close();
        _exit(0);
    });
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(CrashDumps(), dumpsBefore);
    const std::string boxes = ReadBytes(Boxes());
    EXPECT_NE(boxes.find("could not be read while the place 'demo_study' was loading. The disk reported an error"),
              std::string::npos)
        << boxes;
    EXPECT_NE(boxes.find("The game ends"), std::string::npos) << boxes;
    EXPECT_EQ(DbTest::Sqlite(World(), everything), DbTest::Sqlite(lastGood, everything));
}

// With a disk that stays full every switch is held, the main menu's with them, and so its
// Quit cannot be reached: the box of a held switch to the main menu asks whether to leave the
// game without saving. No keeps the player in the room, as every held switch does; Yes ends
// the game in order, and the close saves nothing, even once the disk has room: the world
// file stays as its last save left it, with no second box.
TEST_F(SaveFailureTest, AHeldSwitchToTheMenuOffersToLeaveTheGameWithoutSaving) {
    ASSERT_EQ(RunProgram({"-frames", "30", "-level", "demo_hall"}).exitCode, 0);
    const struct {
        const char* answer;
        bool leaves;
    } cases[] = {{"no", false}, {"yes", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        fs::remove(Boxes());
        const Ended run = Run([&] {
            setenv("VANTRIS_RECORD_ANSWER", c.answer, 1);
            GameApp app;
            if (!OpenInTheHall(app)) _exit(10);
            const std::string lastSave = ReadBytes(World());
            Db::Sqlite3Vfs::FailNthWrite(1, true, true);
            if (SwitchEndsIn(BaseGameFeatureUnit::MenuLevel) != "demo_hall") _exit(11);
            Db::Sqlite3Vfs::ClearFaults();
            if (Game::GameServer::Instance()->IsQuitRequested() != c.leaves) _exit(12);
            // The close's save, as the quit runs it, with the disk working again: a player
            // who left without saving finds the last save, one who stayed finds the game saved.
            BaseGameFeatureUnit::Instance()->CleanupWorld();
            app.Close();
            // 13: the close wrote the file though the player left without saving; 14: the
            // close did not save though the player stayed.
            if ((ReadBytes(World()) == lastSave) != c.leaves) _exit(c.leaves ? 13 : 14);
            _exit(0);
        });
        EXPECT_EQ(run.exitCode, 0) << run.output;
        const std::string boxes = ReadBytes(Boxes());
        EXPECT_EQ(Count(boxes, "The game could not be saved. The disk is full"), 1u) << boxes;
        EXPECT_NE(boxes.find("You stay here"), std::string::npos) << boxes;
        EXPECT_NE(boxes.find("Or leave the game now, without saving? What was done since the last save is lost."),
                  std::string::npos)
            << boxes;
        EXPECT_NE(boxes.find(c.leaves ? "answered: Yes" : "answered: No"), std::string::npos) << boxes;
        EXPECT_FALSE(fs::exists(World() + "-journal"));
    }
}

// Leaving from the main menu on a full disk tells a loss only where there is one: after a
// switch to the menu whose saves reached the file nothing is lost, unless the game mode was
// changed in the options since; right after the start the game does not know, and says only
// that the saved game keeps its last save; left from a room, what was done since the last
// save is lost. A first start's new game, never saved, has no last save: its file holds the
// new game as it began.
TEST_F(SaveFailureTest, ARefusedSaveAtTheCloseTellsOfALossOnlyWhereThereIsOne) {
    ASSERT_EQ(RunProgram({"-frames", "30", "-level", "demo_hall"}).exitCode, 0);
    enum class Before { Start, RoomThenMenu, RoomThenMenuThenMode, Room, FirstStart };
    const struct {
        const char* name;
        Before before;
        const char* told;
    } cases[] = {
        {"the menu after a save", Before::RoomThenMenu,
         "keeps its last save, made when you came to the main menu: nothing is lost."},
        {"a game mode changed in the menu after a save", Before::RoomThenMenuThenMode,
         "keeps its last save: what was done since then is lost."},
        {"the menu at the start", Before::Start, "keeps its last save.\n"},
        {"a room", Before::Room, "keeps its last save: what was done since then is lost."},
        // Last: it starts without the saved game the others open.
        {"the menu of the first start", Before::FirstStart, "holds the new game only as it began.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(Boxes());
        if (c.before == Before::FirstStart) fs::remove_all(temp_.File("data"));
        const Ended run = Run([&] {
            GameApp app;
            if (c.before == Before::Start || c.before == Before::FirstStart) {
                app.SetCmdLineArgs(CmdLine(String("")));
                if (!app.Open()) _exit(10);
            } else if (!OpenInTheHall(app)) {
                _exit(11);
            }
            if ((c.before == Before::RoomThenMenu || c.before == Before::RoomThenMenuThenMode) &&
                SwitchEndsIn(BaseGameFeatureUnit::MenuLevel) != "menu_final")
                _exit(12);
            if (c.before == Before::RoomThenMenuThenMode) {
                // What the options' game mode buttons do: the save has it to write.
                GlobalAttrsManager* globals = GlobalAttrsManager::Instance();
                const bool hard = globals->HasAttr(Attr::GameMode) && globals->GetString(Attr::GameMode) == "HardMode";
                globals->SetString(Attr::GameMode, hard ? "EasyMode" : "HardMode");
            }
            if (c.before == Before::Room) {
                // Something done in the room since its save: the key is renamed.
                RefPtr<Game::Entity> key =
                    EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Id, Variant(String("key"))));
                if (!key) _exit(13);
                key->GetValueTable()->SetString(Attr::Name, key->GetRow(), "golden key");
            }
            Db::Sqlite3Vfs::FailNthWrite(1, true, true);
            // What the close does (the menu's Quit) while the window is open for the box.
            BaseGameFeatureUnit::Instance()->CleanupWorld();
            app.Close();
            _exit(0);
        });
        EXPECT_EQ(run.exitCode, 0) << run.output;
        const std::string boxes = ReadBytes(Boxes());
        EXPECT_EQ(Count(boxes, "The game could not be saved. The disk is full"), 1u) << boxes << run.output;
        EXPECT_NE(boxes.find(c.told), std::string::npos) << boxes;
        if (c.before == Before::RoomThenMenu || c.before == Before::Start || c.before == Before::FirstStart) {
            EXPECT_EQ(boxes.find("since then is lost"), std::string::npos) << boxes;
        }
        EXPECT_EQ(boxes.find("keeps its last save") == std::string::npos, c.before == Before::FirstStart) << boxes;
    }
}

}  // namespace
