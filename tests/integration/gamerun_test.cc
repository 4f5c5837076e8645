// Whole runs of the game on the demo content: the real program is started (fork and exec)
// with the debug switch "-level" to walk through levels, ends with code 0 and leaves the
// player's world saved; a run driven in-process changes an entity and saves; the next run
// of the program finds both.
//
// Environment: VANTRIS_GAME_EXE names the program (default: app/vantris in the build folder
// that holds this test) and VANTRIS_CONTENT_HOME the built demo content (default: home in
// that build folder). Each run gets its own user-data and runtime folders.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/gameapp.h"
#include "db/attr/attributes.h"
#include "game/basegamefeatureunit.h"
#include "game/entitymanager.h"
#include "game/gameserver.h"
#include "tests/db/dbfixture.h"
#include "tests/support/childprocess.h"
#include "tests/support/tempdir.h"

namespace {

std::filesystem::path BuildFolder() {
    // Test programs live in <build>/tests.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
}

std::string FromEnvOr(const char* name, const std::filesystem::path& fallback) {
    const char* value = std::getenv(name);
    return (value && value[0]) ? std::string(value) : fallback.string();
}

struct RunResult {
    int exitCode = -1;
    std::string output;
};

class GameRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        exe_ = FromEnvOr("VANTRIS_GAME_EXE", BuildFolder() / "app" / "vantris");
        home_ = FromEnvOr("VANTRIS_CONTENT_HOME", BuildFolder() / "home");
        ASSERT_TRUE(std::filesystem::exists(exe_)) << "no game program at " << exe_;
        ASSERT_TRUE(std::filesystem::exists(home_ + "/export/db/game.db4")) << "no demo content in " << home_;
    }

    std::string WorldFile() const { return temp_.File("data") + "/Tamblix/QuarvelWorld/player_1/world.db4"; }
    std::string Sql(const std::string& sql) const { return DbTest::Sqlite(WorldFile(), sql); }

    // The environment every run gets: the demo content, private user and runtime folders,
    // no display or sound device needed.
    void SetRunEnvironment() const {
        setenv("VANTRIS_HOME", home_.c_str(), 1);
        setenv("XDG_DATA_HOME", temp_.File("data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", temp_.Path().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    // Runs `body` in a child process with its output captured; body ends the process.
    template <class Body>
    RunResult RunChild(Body body) const {
        RunResult result;
        const int status = TestSupport::RunWithOutput(
            [&] {
                SetRunEnvironment();
                body();
                return 99;
            },
            result.output);
        if (status != -1 && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
        return result;
    }

    // The real program with these arguments.
    RunResult RunProgram(const std::vector<std::string>& args) const {
        return RunChild([&] {
            std::vector<char*> argv{const_cast<char*>(exe_.c_str())};
            for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(exe_.c_str(), argv.data());
            _exit(98);
        });
    }

    std::string exe_;
    std::string home_;
    TestSupport::TempDir temp_;
};

// Positions of the texts in the output, in the order given; npos for a missing one.
std::vector<size_t> FindInOrder(const std::string& output, const std::vector<std::string>& texts) {
    std::vector<size_t> found;
    size_t from = 0;
    for (const std::string& text : texts) {
        const size_t at = output.find(text, from);
        found.push_back(at);
        if (at != std::string::npos) from = at + text.size();
    }
    return found;
}

TEST_F(GameRunTest, LevelsSwitchAndTheSavedWorldCarriesIntoTheNextRuns) {
    // Run 1: the menu, then the hall, the study and back to the hall, then exit.
    const RunResult first = RunProgram({"-frames", "30", "-level", "demo_hall,demo_study,demo_hall"});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    for (size_t at : FindInOrder(first.output,
                                 {"Switch to level: menu_final", "Switch to level: demo_hall",
                                  "Switch to level: demo_study", "Switch to level: demo_hall", "GameApp: closed"})) {
        EXPECT_NE(at, std::string::npos) << first.output;
    }
    EXPECT_EQ(Sql("SELECT CurrentLevel, PreviousLevel FROM _Globals;"), "demo_hall|demo_hall");
    EXPECT_EQ(Sql("SELECT Version FROM _Version_;"), "Wed Apr 25 09:51:50 2012");

    // Run 2, driven in-process: starts at the menu with the hall as the level to continue,
    // continues there as the menu would, changes the key's name and saves.
    const RunResult second = RunChild([] {
        GameApp app;
        app.SetCmdLineArgs(CmdLine(String("")));
        if (!app.Open()) _exit(10);
        BaseGameFeatureUnit* unit = BaseGameFeatureUnit::Instance();
        if (unit->GetCurrentLevel() != "menu_final" || unit->GetPreviousLevel() != "demo_hall") _exit(11);
        unit->SetLevelToSwitch(unit->GetPreviousLevel());
        for (int frame = 0; frame < 4; frame++) Game::GameServer::Instance()->OnFrame();
        if (unit->GetCurrentLevel() != "demo_hall") _exit(12);
        const Attr::Attribute keyId(Attr::Id, Variant(String("key")));
        RefPtr<Game::Entity> key = EntityManager::Instance()->GetEntityByAttr(keyId);
        if (!key) _exit(13);
        key->GetValueTable()->SetString(Attr::Name, key->GetRow(), "golden key");
        if (!unit->SaveGame()) _exit(14);
        app.Close();
        _exit(0);
    });
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(Sql("SELECT Name FROM _Instance_Item WHERE Id='key';"), "golden key");

    // Run 3, the real program again: the same world (no new game), back at the menu with the
    // hall to continue, the changed key kept.
    const RunResult third = RunProgram({"-frames", "3"});
    ASSERT_EQ(third.exitCode, 0) << third.output;
    EXPECT_EQ(third.output.find("a new game starts"), std::string::npos) << third.output;
    EXPECT_EQ(Sql("SELECT CurrentLevel, PreviousLevel FROM _Globals;"), "menu_final|demo_hall");
    EXPECT_EQ(Sql("SELECT Name FROM _Instance_Item WHERE Id='key';"), "golden key");
}

// The shipped demo starts and walks its levels without a single warning: a warning at every
// start is one the player learns to ignore, and hides the one that matters. The start-up
// lines stand on lines of their own.
TEST_F(GameRunTest, TheDemoRunsWithoutAWarningAndEndsItsLines) {
    const RunResult run = RunProgram({"-frames", "60", "-level", "demo_hall,demo_study"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (size_t at : FindInOrder(run.output, {"Switch to level: menu_final", "Switch to level: demo_hall",
                                              "Switch to level: demo_study", "GameApp: closed"})) {
        ASSERT_NE(at, std::string::npos) << run.output;
    }
    // Words that mark a warning or an error in the console's lines (standard output and
    // standard error both come here).
    const char* const marks[] = {"warn", "Warn", "WARN", "fail", "Fail", "FAIL", "error", "Error", "ERROR",
                                 "Obsolete", "obsolete", "can't", "Can't", "cannot", "missing", "Missing",
                                 "not found", "not exist"};
    const std::regex startLines[] = {std::regex("Current format: \\d+"), std::regex("Mode (choose: \\d|windowed!)"),
                                     std::regex("Present params width: \\d+, height: \\d+"),
                                     std::regex("--------textures:[^:]+\\.jpg")};
    const char* const startTexts[] = {"Current format", "Mode choose", "Present params", "--------"};
    std::istringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line)) {
        for (const char* mark : marks) EXPECT_EQ(line.find(mark), std::string::npos) << "a warning: " << line;
        const auto isStartLine = [&](const std::regex& pattern) { return std::regex_match(line, pattern); };
        for (const char* text : startTexts) {
            if (line.find(text) == std::string::npos) continue;
            EXPECT_TRUE(std::any_of(std::begin(startLines), std::end(startLines), isStartLine)) << "not a line of its own: " << line;
        }
    }
    EXPECT_NE(run.output.find("\nMode choose: "), std::string::npos) << run.output;
}

TEST_F(GameRunTest, WorldOfAnotherBuildIsKeptAsideAndTheGameStillStarts) {
    ASSERT_EQ(RunProgram({"-frames", "2", "-level", "demo_hall"}).exitCode, 0);
    Sql("UPDATE _Version_ SET Version='an older build';");
    const RunResult run = RunProgram({"-frames", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Kept beside it under a dated name of its own.
    std::string kept;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(WorldFile()).parent_path())) {
        if (entry.path().filename().string().rfind("world.db4.old-version-", 0) == 0) kept = entry.path().string();
    }
    ASSERT_FALSE(kept.empty()) << run.output;
    EXPECT_NE(run.output.find("'" + kept + "'"), std::string::npos) << run.output;
    EXPECT_EQ(DbTest::Sqlite(kept, "SELECT Version FROM _Version_;"), "an older build");
    EXPECT_EQ(Sql("SELECT Version FROM _Version_;"), "Wed Apr 25 09:51:50 2012");
}

}  // namespace
