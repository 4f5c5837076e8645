// New players that cannot be made where the next number points, on the real program under an
// X server of its own, driven by a scripted input file ("-input") as a player clicks: the
// main menu's "change profile", the player choice's "new" and "OK", then the menu's "play".
// A plain file in the place of the next player's folder makes the number after it the new
// player's. A new player's game that cannot start (the disk has no room for the world
// template) is told in a message box, and the player plays on as before, the saved game left
// in the new player's folder back in place. A first start with no room for the saved game
// says so in a box and ends in order.
//
// Environment as in gamerun_test.cc: VANTRIS_GAME_EXE names the program, VANTRIS_CONTENT_HOME
// the built demo content.
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/gameapp.h"
#include "io/win360fswrapper.h"
#include "tests/db/dbfixture.h"
#include "tests/integration/xserver.h"
#include "tests/support/childprocess.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

fs::path BuildFolder() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path(); }

std::string FromEnvOr(const char* name, const fs::path& fallback) {
    const char* value = std::getenv(name);
    return (value && value[0]) ? std::string(value) : fallback.string();
}

// Screen pixels of the buttons (their layouts place them from the centre of the 1024 by 768
// picture): the menu's "change profile" and "play", the player choice's "new" and "OK".
const char* const kClicks =
    "wait 2 frames\nwait ready\nwait 20 frames\n"
    "move 832 600\nwait 3 frames\npress left\nwait 2 frames\nrelease left\nwait 20 frames\n"
    "move 322 554\nwait 3 frames\npress left\nwait 2 frames\nrelease left\nwait 10 frames\n"
    "move 702 554\nwait 3 frames\npress left\nwait 2 frames\nrelease left\n"
    "wait 2 frames\nwait ready\nwait 20 frames\n"
    "move 832 330\nwait 3 frames\npress left\nwait 2 frames\nrelease left\n"
    "wait 2 frames\nwait ready\nwait 10 frames\nclose\n";

class PlayerFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        exe = FromEnvOr("VANTRIS_GAME_EXE", BuildFolder() / "app" / "vantris");
        home = FromEnvOr("VANTRIS_CONTENT_HOME", BuildFolder() / "home");
        ASSERT_TRUE(fs::exists(exe)) << "no game program at " << exe;
        ASSERT_TRUE(fs::exists(home + "/export/db/game.db4")) << "no demo content in " << home;
        ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
        users = temp.File("data") + "/Tamblix/QuarvelWorld";
        boxes = temp.File("boxes.txt");
        x.PlayHereRecordingBoxes(boxes);
        setenv("VANTRIS_HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", temp.File("data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", temp.Path().c_str(), 1);
        // Ann plays, Bob is the other player.
        WritePlayer(1, "Ann", true);
        WritePlayer(2, "Bob", false);
        script = temp.File("clicks.txt");
        std::ofstream(script) << kClicks;
    }
    void TearDown() override { unsetenv("VANTRIS_RECORD_MESSAGE_BOXES"); }

    void WritePlayer(int number, const std::string& nickname, bool isDefault) {
        const std::string name = "player_" + std::to_string(number);
        TestSupport::WriteBytes(users + "/" + name + "/" + name + ".xml",
                                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Profile>\n"
                                "  <attrName title=\"default\" type=\"bool\" value=\"" +
                                    std::string(isDefault ? "true" : "false") +
                                    "\"/>\n"
                                    "  <attrName title=\"nickname\" type=\"string\" value=\"" +
                                    nickname +
                                    "\"/>\n"
                                    "  <attrName title=\"nickname_index\" type=\"int\" value=\"" +
                                    std::to_string(number) + "\"/>\n</Profile>\n");
    }
    std::string Profile(const std::string& name) const {
        return TestSupport::ReadBytes(users + "/" + name + "/" + name + ".xml");
    }
    static bool IsDefault(const std::string& profile) {
        return profile.find("title=\"default\" type=\"bool\" value=\"true\"") != std::string::npos;
    }

    // Runs the game on the click script until it closes; killed after `limit`.
    int Run(const std::vector<std::string>& command, std::string& output,
            std::chrono::seconds limit = std::chrono::seconds(240)) {
        int out = -1;
        const pid_t pid = TestSupport::SpawnWithOutput(command, out);
        if (pid == -1) return -1;
        const int status = TestSupport::ReadChildOutput(pid, out, output, limit);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    const TestSupport::XServer x;
    TestSupport::TempDir temp;
    std::string exe, home, users, boxes, script;
};

TEST_F(PlayerFailureTest, APlainFileInTheNextPlayersPlaceIsPassedOver) {
    TestSupport::WriteBytes(users + "/player_3", "not a folder");
    std::string output;
    ASSERT_EQ(Run({exe, "-input", script}, output), 0) << output;
    EXPECT_EQ(TestSupport::ReadBytes(users + "/player_3"), "not a folder");
    EXPECT_TRUE(IsDefault(Profile("player_4"))) << Profile("player_4");
    EXPECT_FALSE(IsDefault(Profile("player_1"))) << Profile("player_1");
    EXPECT_TRUE(fs::exists(users + "/player_4/world.db4"));
    // The new player's game went on: "play" led into the start level.
    EXPECT_NE(output.find("Switch to level: demo_hall"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(boxes)) << TestSupport::ReadBytes(boxes);
}

TEST_F(PlayerFailureTest, ANewPlayersGameThatCannotStartLeavesThePlayerAsBefore) {
    // Ann's game is made first, from the content as built.
    std::string first;
    const std::string toMenu = temp.File("to-menu.txt");
    std::ofstream(toMenu) << "wait 2 frames\nwait ready\nwait 5 frames\nclose\n";
    ASSERT_EQ(Run({exe, "-input", toMenu}, first), 0) << first;
    ASSERT_TRUE(fs::exists(users + "/player_1/world.db4")) << first;
    // Then the disk nearly fills (the game's files may grow to 2 MB only) and the world
    // template grows past it: a new game cannot be made, while Ann's saves still fit. A saved
    // game left in the folder of number 3 (no profile) is set aside for the new game and
    // must come back whole.
    const std::string ownHome = temp.File("home");
    fs::copy(home, ownHome, fs::copy_options::recursive);
    ASSERT_EQ(DbTest::Sqlite(ownHome + "/export/db/game.db4",
                             "CREATE TABLE Padding(b); INSERT INTO Padding VALUES(zeroblob(3000000));"),
              "");
    setenv("VANTRIS_HOME", ownHome.c_str(), 1);
    const std::string left = users + "/player_3/world.db4";
    TestSupport::WriteBytes(left, std::string(4 << 20, 'w'));
    std::string output;
    const std::string limited = "trap '' XFSZ; exec prlimit --fsize=2097152 \"$0\" -input \"$1\"";
    ASSERT_EQ(Run({"sh", "-c", limited, exe, script}, output), 0) << output;
    const std::string shown = TestSupport::ReadBytes(boxes);
    EXPECT_NE(shown.find("[VANTRIS3 MESSAGE]\nThe game of the new player 'Player3' could not be started"),
              std::string::npos)
        << shown << output;
    EXPECT_TRUE(IsDefault(Profile("player_1"))) << Profile("player_1");
    EXPECT_FALSE(fs::exists(users + "/player_3/player_3.xml"));
    EXPECT_EQ(fs::file_size(left), 4u << 20);
    // Ann plays on: "play" led into the start level of her own world.
    EXPECT_NE(output.find("Switch to level: demo_hall"), std::string::npos) << output;
    EXPECT_EQ(DbTest::Sqlite(users + "/player_1/world.db4", "SELECT CurrentLevel FROM _Globals;"), "demo_hall");
}

// The first start in a fresh data folder on a disk that has no room for a new saved game (the
// game's files may grow to 64 KB only): a box says so and what to do, and the game ends in
// order, never loading a level without a world or leaving a half-made one behind.
TEST_F(PlayerFailureTest, AFirstStartWithNoRoomForTheSavedGameSaysSoAndEndsInOrder) {
    fs::remove_all(temp.File("data"));
    std::string output;
    const std::string limited = "trap '' XFSZ; exec prlimit --fsize=65536 \"$0\" -input \"$1\"";
    ASSERT_EQ(Run({"sh", "-c", limited, exe, script}, output), 0) << output;
    const std::string shown = TestSupport::ReadBytes(boxes);
    EXPECT_NE(shown.find("[VANTRIS3 MESSAGE]\nThe game cannot start: "), std::string::npos) << shown << output;
    EXPECT_NE(shown.find("Make room on the disk and start the game again."), std::string::npos) << shown;
    EXPECT_EQ(output.find("no world is open"), std::string::npos) << output;
    EXPECT_EQ(output.find("Switch to level"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(users + "/player_1/world.db4"));
}

// A first start whose new saved game the disk refuses with an error, on a disk with less room
// than the new saved game would take: the box tells the disk's error, not a full disk. (The
// world template is made larger than the room left, without taking any: a sparse tail that
// SQLite does not read; the game in-process, its copy's writes answered as by a failing disk.)
TEST_F(PlayerFailureTest, AFirstStartOnADiskWithLittleRoomTellsTheDisksErrorAsItIs) {
    fs::remove_all(temp.File("data"));
    fs::create_directories(temp.File("data"));
    const std::string ownHome = temp.File("home");
    fs::copy(home, ownHome, fs::copy_options::recursive);
    const std::string worldTemplate = ownHome + "/export/db/game.db4";
    fs::resize_file(worldTemplate, fs::space(temp.File("data")).available + (uintmax_t(1) << 30));
    ASSERT_EQ(DbTest::Sqlite(worldTemplate, "PRAGMA quick_check;"), "ok");
    setenv("VANTRIS_HOME", ownHome.c_str(), 1);
    std::string output;
    const int status = TestSupport::RunWithOutput(
        [&] {
            Win360FSWrapper::RefuseWrites([](const String& path) {
                return std::string(path.AsCharPtr()).find("/.world.db4.vantris-partial-") != std::string::npos ? EIO
                                                                                                                 : 0;
            });
            GameApp app;
            app.SetCmdLineArgs(CmdLine(String("")));
            app.Open();
            app.Close();
            return 0;
        },
        output);
    ASSERT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    const std::string shown = TestSupport::ReadBytes(boxes);
    EXPECT_NE(shown.find("[VANTRIS3 MESSAGE]\nThe game cannot start: no saved game could be made in '" + users +
                         "/player_1'. The disk reported an error ('" + users + "/player_1/world.db4' could not be "
                         "written: " + std::strerror(EIO) + ").\nCheck the disk"),
              std::string::npos)
        << shown << output;
    EXPECT_EQ(shown.find("full"), std::string::npos) << shown;
    EXPECT_FALSE(fs::exists(users + "/player_1/world.db4"));
}

// Ann plays; Bob is chosen in the player choice ("change profile", Bob's row, "OK"), but his
// saved game cannot be opened: a folder, a link that leads nowhere or a FIFO stands in its
// place. One box names Bob and the real reason, and Ann plays on: "play" leads into the
// start level of her own world, and the game ends in order at the close.
TEST_F(PlayerFailureTest, AChosenPlayerWhoseSavedGameCannotBeOpenedLeavesThePreviousPlayerPlaying) {
    const std::string choose =
        "wait 2 frames\nwait ready\nwait 20 frames\n"
        "move 832 600\nwait 3 frames\npress left\nwait 2 frames\nrelease left\nwait 20 frames\n"
        "move 512 236\nwait 3 frames\npress left\nwait 2 frames\nrelease left\nwait 10 frames\n"
        "move 702 554\nwait 3 frames\npress left\nwait 2 frames\nrelease left\n"
        "wait 2 frames\nwait ready\nwait 20 frames\n"
        "move 832 330\nwait 3 frames\npress left\nwait 2 frames\nrelease left\n"
        "wait 2 frames\nwait ready\nwait 10 frames\nclose\n";
    std::ofstream(script) << choose;
    const std::string bobWorld = users + "/player_2/world.db4";
    const struct {
        const char* what;
        void (*make)(const std::string& path);
        const char* reason;
    } cases[] = {
        {"a folder", [](const std::string& path) { fs::create_directory(path); }, "' is a folder, not a file."},
        {"a link that leads nowhere", [](const std::string& path) { fs::create_symlink(path + ".gone", path); },
         "' is a link that leads nowhere, not a file."},
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         "' is no regular file (a pipe, device or socket)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(users + "/player_1/world.db4");
        fs::remove_all(bobWorld);
        fs::remove(boxes);
        WritePlayer(1, "Ann", true);
        c.make(bobWorld);
        const fs::file_type found = fs::symlink_status(bobWorld).type();
        std::string output;
        ASSERT_EQ(Run({exe, "-input", script}, output), 0) << output;
        const std::string shown = TestSupport::ReadBytes(boxes);
        EXPECT_EQ(shown.rfind("[VANTRIS3 MESSAGE]\nThe game of the player 'Bob' could not be opened: '" + bobWorld, 0),
                  0u)
            << shown;
        size_t count = 0;
        for (size_t at = shown.find("[VANTRIS3 MESSAGE]"); at != std::string::npos;
             at = shown.find("[VANTRIS3 MESSAGE]", at + 1)) {
            count++;
        }
        EXPECT_EQ(count, 1u) << shown;
        EXPECT_NE(shown.find(c.reason), std::string::npos) << shown;
        EXPECT_NE(shown.find("Nothing is changed; you play on as before."), std::string::npos) << shown;
        EXPECT_TRUE(IsDefault(Profile("player_1"))) << Profile("player_1");
        EXPECT_FALSE(IsDefault(Profile("player_2"))) << Profile("player_2");
        // Ann plays on in her own world: "play" led into the start level, saved at the close.
        EXPECT_NE(output.find("Switch to level: demo_hall"), std::string::npos) << output;
        EXPECT_EQ(DbTest::Sqlite(users + "/player_1/world.db4", "SELECT CurrentLevel FROM _Globals;"), "demo_hall");
        EXPECT_EQ(fs::symlink_status(bobWorld).type(), found);  // Bob's is left as it is
    }
}

}  // namespace
