// The real program on the SDL window and OpenGL under an X server of its own (Xvfb with a
// screen of the game's size, so client pixels are scene pixels), driven by a scripted input file ("-input"): a click on
// a transparent pixel of the hall key's rectangle goes to the empty scene, clicks on the
// door, the key's picture and the clock hover and click those entities (the game prints
// the entity under the mouse), the story they start fades the door to half, and the last
// click leads to the study, which saves the world. On the credits, a click on any of their
// elements (the caption "Click to return to the menu", the viewing region, the band where
// the lines fade) returns to the menu.
//
// Environment as in gamerun_test.cc: VANTRIS_GAME_EXE names the program, VANTRIS_CONTENT_HOME
// the built demo content.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/db/dbfixture.h"
#include "tests/integration/xserver.h"
#include "tests/support/childprocess.h"
#include "tests/support/tempdir.h"

namespace {

std::filesystem::path BuildFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
}

std::string FromEnvOr(const char* name, const std::filesystem::path& fallback) {
    const char* value = std::getenv(name);
    return (value && value[0]) ? std::string(value) : fallback.string();
}

// Starts the program and reads its output until `endMarker` appears, then asks it to close
// with SIGTERM (it saves on the way out); the output and exit code come back. A program that
// never prints the marker is killed after `limit`, and the output says so.
struct ProgramRun {
    int exitCode = -1;
    std::string output;
};

ProgramRun RunUntil(const std::vector<std::string>& command, const std::string& endMarker,
             std::chrono::seconds limit) {
    int output = -1;
    const pid_t pid = TestSupport::SpawnWithOutput(command, output);
    if (pid == -1) return {};
    ProgramRun run;
    bool asked = false;
    const int status = TestSupport::ReadChildOutput(pid, output, run.output, limit, [&](const std::string& text) {
        if (!asked && text.find(endMarker) != std::string::npos) {
            kill(pid, SIGTERM);
            asked = true;
        }
    });
    if (!asked) run.output += "\n[test] no '" + endMarker + "' in the output\n";
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

// The program and the built content, as the environment names them or beside this test.
struct GameFiles {
    std::string exe = FromEnvOr("VANTRIS_GAME_EXE", BuildFolder() / "app" / "vantris");
    std::string home = FromEnvOr("VANTRIS_CONTENT_HOME", BuildFolder() / "home");
};

// The game runs on a real SDL window on `x`, with `home`'s content and no sound device.
void UseRealWindow(const TestSupport::XServer& x, const std::string& home) {
    setenv("DISPLAY", x.Display().c_str(), 1);
    setenv("VANTRIS_HOME", home.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("VANTRIS_DISPLAY");
}

// The player's files in `temp`.
void UsePlayerFolder(const TestSupport::TempDir& temp) {
    setenv("XDG_DATA_HOME", temp.File("data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", temp.Path().c_str(), 1);
}

TEST(ScriptedInputTest, ClicksOnTheRealWindowFollowTheClickMasksAndPlayTheStory) {
    const GameFiles files;
    const std::string& exe = files.exe;
    ASSERT_TRUE(std::filesystem::exists(exe)) << "no game program at " << exe;
    ASSERT_TRUE(std::filesystem::exists(files.home + "/export/db/game.db4")) << "no demo content in " << files.home;

    const TestSupport::XServer x;
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    TestSupport::TempDir temp;
    UseRealWindow(x, files.home);
    UsePlayerFolder(temp);

    // The hall (1024 by 768 client pixels): the key's rectangle at (612, 540), 64 by 32,
    // opaque on its ring at (12, 16), transparent above its bar at (40, 5); the door at
    // (700, 220), 120 by 240; the clock's face centred at (168, 228).
    // What takes game time (the key's flight into the bar, the door's fade) is waited for in
    // real time, which is game time: a count of frames is a second on one machine and a tenth
    // of it on another.
    const std::string script = temp.File("clicks.txt");
    std::ofstream(script) << "# until the loading screen has gone\n"
                             "wait 2 frames\nwait ready\n"
                             "move 652 545\npress left\nwait 2 frames\nrelease left\nwait 10 frames\n"
                             "move 760 340\nwait 2 frames\npress left\nwait 2 frames\nrelease left\nwait 1000 ms\n"
                             "move 624 556\nwait 2 frames\npress left\nwait 2 frames\nrelease left\nwait 10 frames\n"
                             "move 168 228\nwait 2 frames\npress left\nwait 2 frames\nrelease left\n"
                             // The clock's remark is clicked away; the key, first in the bar at
                             // (910, 250), is carried to the lock's knob at (795, 345) and used,
                             // and the opened door is clicked.
                             "wait 2500 ms\nmove 560 520\nwait 2 frames\npress left\nwait 2 frames\nrelease left\n"
                             "wait 500 ms\nmove 910 250\nwait 2 frames\npress left\nwait 2 frames\nrelease left\n"
                             "wait 10 frames\nmove 850 300\nwait 2 frames\nmove 795 345\nwait 2 frames\npress left\n"
                             "wait 2 frames\nrelease left\nwait 2500 ms\n"
                             "move 740 300\nwait 2 frames\npress left\nwait 2 frames\nrelease left\n";
    // The story ends by switching to the study once the key opened the door; the world is saved.
    const ProgramRun run = RunUntil({exe, "-level", "demo_hall", "-input", script},
                                    "Switch to level: demo_study", std::chrono::seconds(180));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("input script"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Render device: "), std::string::npos) << run.output;

    // The transparent pixel hovers nothing and its click is an empty click (its sound is
    // loaded); then each entity is under the mouse in turn. The key is never hovered before
    // the mouse reaches its picture.
    const std::vector<std::string> steps = {"sound:click_empty_2", "ENT - hall_door cat: Decoration is mouse in",
                                            "ENT - hall_key_complete cat: Item is mouse in",
                                            "ENT - hall_clock cat: Decoration is mouse in",
                                            "Switch to level: demo_study"};
    size_t from = 0;
    for (const std::string& step : steps) {
        const size_t at = run.output.find(step, from);
        ASSERT_NE(at, std::string::npos) << "missing or out of order: " << step << "\n" << run.output;
        from = at + step.size();
    }
    EXPECT_GT(run.output.find("ENT - hall_key_complete"), run.output.find("ENT - hall_door")) << run.output;

    // Clicked reached the door, the key and the clock: their triggers ran. The key's block
    // hid it; the key used on the lock faded the door to half (the last step may pass the
    // target by a frame's share) and showed it.
    const std::string world = temp.File("data") + "/Tamblix/QuarvelWorld/player_1/world.db4";
    EXPECT_EQ(DbTest::Sqlite(world, "SELECT Name, State FROM _Instance_Trigger WHERE Name IN "
                                    "('show_key', 'find_key', 'find_clock', 'all_found') ORDER BY Name;"),
              "all_found|completed\nfind_clock|completed\nfind_key|completed\nshow_key|completed");
    // The clicked key went from the hall into the inventory and from there into the lock.
    EXPECT_EQ(DbTest::Sqlite(world, "SELECT COUNT(*) FROM _Instance_Item WHERE Name = 'hall_key_complete';"), "0");
    EXPECT_EQ(DbTest::Sqlite(world, "SELECT COUNT(*) FROM _Inventory WHERE Guid = X'000030DE000000408000000000000004';"), "0");
    EXPECT_EQ(DbTest::Sqlite(world, "SELECT HotSpotFeeded FROM _Instance_HotSpot WHERE Name = 'hall_lock';"), "1");
    EXPECT_EQ(DbTest::Sqlite(world, "SELECT BaseOpacity BETWEEN 114 AND 127, Q2DVisible FROM _Instance_Decoration "
                                    "WHERE Name = 'hall_door';"),
              "1|1");
}

TEST(ScriptedInputTest, AClickOnAnyElementOfTheCreditsReturnsToTheMenu) {
    const GameFiles files;
    const std::string& exe = files.exe;
    ASSERT_TRUE(std::filesystem::exists(exe)) << "no game program at " << exe;
    ASSERT_TRUE(std::filesystem::exists(files.home + "/export/db/game.db4")) << "no demo content in " << files.home;

    const TestSupport::XServer x;
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    UseRealWindow(x, files.home);

    // The credits on the 1024 by 768 screen: the viewing region of 700 by 500 in the middle,
    // the caption below it, 500 wide, centred at (512, 714); the lines rise from below the
    // region and fade within 20 pixels of its edges.
    const struct {
        const char* what;
        int x, y;
    } clicks[] = {
        {"the caption's middle", 512, 714},
        {"the caption's left end", 270, 714},
        {"the caption's right end", 754, 714},
        {"the viewing region's middle", 512, 384},
        {"the viewing region's top left corner", 165, 137},
        {"the viewing region's bottom right corner", 859, 631},
        {"the band below the region where the lines fade in", 512, 645},
        {"the band above the region where the lines fade out", 512, 124},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.what);
        TestSupport::TempDir temp;
        UsePlayerFolder(temp);
        // Once the credits take input, one click; then the game is closed once the menu (or,
        // when the click did nothing, the credits still) takes input.
        const std::string script = temp.File("click.txt");
        std::ofstream(script) << "wait 2 frames\nwait ready\n"
                              << "move " << click.x << " " << click.y << "\nwait 2 frames\n"
                              << "press left\nwait 2 frames\nrelease left\nwait 10 frames\nwait ready\nclose\n";
        const ProgramRun run =
            RunUntil({exe, "-level", "credits", "-input", script}, "GameApp: closed", std::chrono::seconds(180));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.find("input script"), std::string::npos) << run.output;
        const size_t credits = run.output.find("Switch to level: credits");
        ASSERT_NE(credits, std::string::npos) << run.output;
        EXPECT_NE(run.output.find("Switch to level: menu_final", credits), std::string::npos) << run.output;
    }
}

TEST(ScriptedInputTest, UnreadableScriptLineIsNamed) {
    const GameFiles files;
    const std::string& exe = files.exe;
    TestSupport::TempDir temp;
    setenv("VANTRIS_HOME", files.home.c_str(), 1);
    UsePlayerFolder(temp);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("VANTRIS_DISPLAY", "null", 1);
    const std::string script = temp.File("bad.txt");
    std::ofstream(script) << "move 1 2\nclick left\n";
    const ProgramRun run = RunUntil({exe, "-frames", "2", "-input", script}, "GameApp: closed", std::chrono::seconds(120));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("input script '" + script + "' line 2: cannot read 'click left'"), std::string::npos)
        << run.output;
}

}  // namespace
