// Application start-up and shutdown: server and unit order in Open and Close, "-appname",
// the command-line text, the single-instance lock across processes, and whole runs.
#include "app/gameapp.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/instancelock.h"
#include "app/rungame.h"
#include "db/sqlite3vfs.h"
#include "foundation/core/coreserver.h"
#include "game/gameserver.h"
#include "game/userprofile.h"
#include "io/gamecontentserver.h"
#include "io/iointerface.h"
#include "io/ioserver.h"
#include "tests/game/worldcontent.h"
#include "tests/support/addressspace.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace GameAppTest {

std::vector<std::string> events;

// Stands in for each of the seven feature units; logs by the class name it plays.
class StandInUnit : public FeatureUnit {
public:
    explicit StandInUnit(const String& name) : name_(name.AsCharPtr()) {}
    void OnActivate() override {
        FeatureUnit::OnActivate();
        events.push_back("activate " + name_ + (GetCmdLineArgs().IsEmpty() ? "" : " with args"));
    }
    void OnDeactivate() override {
        events.push_back("deactivate " + name_);
        FeatureUnit::OnDeactivate();
    }
    void OnStart() override { events.push_back("start " + name_); }

private:
    std::string name_;
};

class StandInApp : public GameApp {
protected:
    RefPtr<FeatureUnit> CreateFeatureUnit(const String& className) override { return new StandInUnit(className); }
};

// Points the user data folder, and so the lock file, at a fresh temporary folder for the
// test's life.
class LockFolder {
public:
    LockFolder() { setenv("XDG_DATA_HOME", dir_.Path().c_str(), 1); }
    ~LockFolder() { unsetenv("XDG_DATA_HOME"); }
    std::string LockFile() const {
        return dir_.File(std::string("Tamblix/QuarvelWorld/") + GameAppBase::kInstanceLockName);
    }
    std::string Path() const { return dir_.Path().string(); }

private:
    TestSupport::TempDir dir_;
};

// Sets or (with null) removes an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = getenv(name);
        hadOld_ = old != nullptr;
        if (hadOld_) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (hadOld_) {
            setenv(name_.c_str(), old_.c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }

private:
    std::string name_;
    std::string old_;
    bool hadOld_ = false;
};

// Runs `body` in a child process with its standard output and error captured.
struct ChildResult {
    int exitCode = -1;
    std::string output;
};
template <class Body>
ChildResult RunInChild(Body body) {
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        body();
        _exit(99);  // body must end the process itself
    }
    close(out[1]);
    ChildResult result;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof(buffer))) > 0) result.output.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

}  // namespace GameAppTest

using namespace GameAppTest;
using Events = std::vector<std::string>;

TEST(GameApp, IdentityDefaultsAndSingletonEntry) {
    EXPECT_FALSE(GameAppBase::HasInstance());
    {
        GameApp app;
        EXPECT_EQ(GameAppBase::Instance(), &app);
        EXPECT_STREQ(app.GetCompanyName().AsCharPtr(), "Tamblix");
        EXPECT_STREQ(app.GetAppTitle().AsCharPtr(), "Quarvel World");
        EXPECT_STREQ(app.GetAppId().AsCharPtr(), "QuarvelWorld");
        EXPECT_STREQ(app.GetAppVersion().AsCharPtr(), "1.00");
        EXPECT_EQ(app.GetReturnCode(), 0);
        EXPECT_FALSE(app.IsOpen());
        // "-appname" as the last token has no title to take.
        app.SetCmdLineArgs(CmdLine(String("-x 5 -appname")));
        app.ParseAppNameArg();
        EXPECT_STREQ(app.GetAppTitle().AsCharPtr(), "Quarvel World");
    }
    EXPECT_FALSE(GameAppBase::HasInstance());
}

TEST(GameApp, OpenAndCloseFollowTheFixedOrders) {
    events.clear();
    StandInApp app;
    app.SetCmdLineArgs(CmdLine(String("-appname \"Test Title\" -x 5")));
    ASSERT_TRUE(app.Open());
    EXPECT_TRUE(app.IsOpen());
    // Servers exist and carry the title given on the command line.
    ASSERT_TRUE(Core::CoreServer::HasInstance());
    EXPECT_STREQ(Core::CoreServer::Instance()->GetAppName().AsCharPtr(), "Test Title");
    EXPECT_STREQ(Core::CoreServer::Instance()->GetCompanyName().AsCharPtr(), "Tamblix");
    ASSERT_TRUE(IO::GameContentServer::HasInstance());
    EXPECT_STREQ(IO::GameContentServer::Instance()->title.AsCharPtr(), "Test Title");
    EXPECT_STREQ(IO::GameContentServer::Instance()->titleId.AsCharPtr(), "QuarvelWorld");
    EXPECT_TRUE(IO::IoServer::HasInstance());
    EXPECT_TRUE(IO::IoInterface::HasInstance());
    ASSERT_TRUE(Game::GameServer::HasInstance());
    // The user-data folder follows company and id, not the title.
    EXPECT_STREQ(UserProfile::GetUserFolder().AsCharPtr(), "user:Tamblix/QuarvelWorld");

    // Units activated in attach order, only the graphics unit with the command line; the
    // game state is entered inside Open and starts the server.
    EXPECT_EQ(events, (Events{"activate GraphicsFeatureUnit with args", "activate Q2DGraphicsFeatureUnit",
                              "activate BaseGameFeatureUnit", "activate Q2DInputFeatureUnit",
                              "activate ScriptFeatureUnit", "activate UIFeatureUnit", "activate Q2DGameFeatureUnit",
                              "start GraphicsFeatureUnit", "start Q2DGraphicsFeatureUnit",
                              "start BaseGameFeatureUnit", "start Q2DInputFeatureUnit", "start ScriptFeatureUnit",
                              "start UIFeatureUnit", "start Q2DGameFeatureUnit"}));
    EXPECT_STREQ(app.GetCurrentState().AsCharPtr(), "GameState");
    EXPECT_TRUE(Game::GameServer::Instance()->IsStarted());

    app.RequestStateChange("Exit");
    app.Run();
    events.clear();
    app.Close();
    EXPECT_EQ(events, (Events{"deactivate ScriptFeatureUnit", "deactivate Q2DInputFeatureUnit",
                              "deactivate Q2DGameFeatureUnit", "deactivate BaseGameFeatureUnit",
                              "deactivate Q2DGraphicsFeatureUnit", "deactivate UIFeatureUnit",
                              "deactivate GraphicsFeatureUnit"}));
    EXPECT_FALSE(app.IsOpen());
    EXPECT_FALSE(Game::GameServer::HasInstance());
    EXPECT_FALSE(IO::IoInterface::HasInstance());
    EXPECT_FALSE(IO::IoServer::HasInstance());
    EXPECT_FALSE(Core::CoreServer::HasInstance());
    EXPECT_FALSE(IO::GameContentServer::HasInstance());
    EXPECT_TRUE(app.GetCmdLineArgs().IsEmpty());
}

TEST(GameApp, CommandLineTextGivesBackTheArguments) {
    struct Case {
        std::vector<const char*> argv;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {{"game"}, {}},
        {{"game", "-frames", "3"}, {"-frames", "3"}},
        {{"game", "-appname", "My Game", "-x", "5"}, {"-appname", "My Game", "-x", "5"}},
        {{"game", "-appname", "tab\there", ""}, {"-appname", "tab\there", ""}},
        {{"game", "-x=5", "mid\"quote"}, {"-x", "5", "mid\"quote"}},
        {{"game", "\"quoted start", "\"q\""}, {"quoted start", "q"}},
        // A double quote right after "=" never swallows the switches that follow.
        {{"game", "-level=\"a", "-frames", "3", "-appname", "My \"Game\""},
         {"-level", "a", "-frames", "3", "-appname", "My Game"}},
        {{"game", "-appname=My Game", "-x="}, {"-appname", "My Game", "-x", ""}},
        {{"game", "a=b", "-k=v=w", "x\"=\"y"}, {"a=b", "-k", "v=w", "x=y"}},
    };
    for (const Case& c : cases) {
        const String text = MakeCommandLineText(static_cast<int>(c.argv.size()), c.argv.data());
        SCOPED_TRACE(text.AsCharPtr());
        const CmdLine cmdLine(text);
        std::vector<std::string> tokens;
        if (!cmdLine.IsEmpty()) tokens.push_back(cmdLine.GetCmdName().AsCharPtr());
        for (int32_t i = 0; i < cmdLine.GetNumArgs(); i++) tokens.push_back(cmdLine.GetStringAtIndex(i).AsCharPtr());
        EXPECT_EQ(tokens, c.tokens);
    }
}

TEST(GameApp, SingleInstanceLockIsHeldAcrossProcesses) {
    LockFolder folder;
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t holder = fork();
    if (holder == 0) {
        GameApp first;
        const char ok = first.CheckSingleInstance() ? '1' : '0';
        (void)!write(ready[1], &ok, 1);
        char done;
        (void)!read(release[0], &done, 1);
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, '1');

    // A second copy is refused while the first runs...
    {
        GameApp second;
        EXPECT_FALSE(second.CheckSingleInstance());
    }
    // ...and exits with 0 after the message, without opening anything.
    ChildResult run = RunInChild([] { RunGame("-frames 2"); });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("The game already running!"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("GameApp: opening"), std::string::npos) << run.output;

    // The lock goes with its process.
    (void)!write(release[1], "x", 1);
    int status = 0;
    waitpid(holder, &status, 0);
    {
        GameApp third;
        EXPECT_TRUE(third.CheckSingleInstance());
    }
    for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

TEST(GameApp, LockFileIsNeverReachedThroughALink) {
    LockFolder folder;
    TestSupport::TempDir elsewhere;
    const std::string target = elsewhere.File("target");
    std::filesystem::create_directories(std::filesystem::path(folder.LockFile()).parent_path());
    ASSERT_EQ(symlink(target.c_str(), folder.LockFile().c_str()), 0);
    App::InstanceLock lock;
    const String dataFolder = App::InstanceLock::UserDataFolder("Tamblix", "QuarvelWorld");
    EXPECT_EQ(lock.Acquire(dataFolder, GameAppBase::kInstanceLockName), App::InstanceLock::Failed);
    EXPECT_NE(access(target.c_str(), F_OK), 0);  // nothing was created through the link
    EXPECT_NE(std::string(lock.GetFailure().AsCharPtr()).find(folder.LockFile()), std::string::npos)
        << lock.GetFailure().AsCharPtr();
}

// The lock lies in the user data folder, found as the "user" assign finds it: runtime
// folders play no part, and without $XDG_DATA_HOME and $HOME the password entry's home
// folder is used.
TEST(GameApp, LockLiesInTheUserDataFolder) {
    TestSupport::TempDir home;
    ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/elsewhere");
    {
        ScopedEnv data("XDG_DATA_HOME", (home.Path() / "share").c_str());
        EXPECT_EQ(std::string(App::InstanceLock::UserDataFolder("Tamblix", "QuarvelWorld").AsCharPtr()),
                  (home.Path() / "share/Tamblix/QuarvelWorld").string());
        App::InstanceLock lock;
        EXPECT_EQ(lock.Acquire(App::InstanceLock::UserDataFolder("Tamblix", "QuarvelWorld"), "lock_test"),
                  App::InstanceLock::Acquired);
        EXPECT_EQ(access((home.Path() / "share/Tamblix/QuarvelWorld/lock_test").c_str(), F_OK), 0);
    }
    {
        ScopedEnv data("XDG_DATA_HOME", "relative/path");  // ignored: not absolute
        ScopedEnv homeVar("HOME", home.Path().c_str());
        EXPECT_EQ(std::string(App::InstanceLock::UserDataFolder("Tamblix", "QuarvelWorld").AsCharPtr()),
                  (home.Path() / ".local/share/Tamblix/QuarvelWorld").string());
    }
    {
        ScopedEnv data("XDG_DATA_HOME", nullptr);
        ScopedEnv homeVar("HOME", nullptr);
        const passwd* entry = getpwuid(getuid());
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(std::string(App::InstanceLock::UserDataFolder("Tamblix", "QuarvelWorld").AsCharPtr()),
                  std::string(entry->pw_dir) + "/.local/share/Tamblix/QuarvelWorld");
    }
}

// A second copy started with another environment (other runtime folder, data folder found
// through $HOME instead of $XDG_DATA_HOME) plays the same data, so the lock holds it off.
TEST(GameApp, SecondCopyWithAnotherEnvironmentIsRefused) {
    TestSupport::TempDir home;
    TestSupport::TempDir runtime1;
    TestSupport::TempDir runtime2;
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t holder = fork();
    if (holder == 0) {
        setenv("XDG_RUNTIME_DIR", runtime1.Path().c_str(), 1);
        setenv("XDG_DATA_HOME", (home.Path() / ".local/share").c_str(), 1);
        GameApp first;
        const char ok = first.CheckSingleInstance() ? '1' : '0';
        (void)!write(ready[1], &ok, 1);
        char done;
        (void)!read(release[0], &done, 1);
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, '1');

    ChildResult run = RunInChild([&] {
        setenv("XDG_RUNTIME_DIR", runtime2.Path().c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        setenv("HOME", home.Path().c_str(), 1);
        RunGame("-frames 2");
    });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("The game already running!"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("GameApp: opening"), std::string::npos) << run.output;

    (void)!write(release[1], "x", 1);
    int status = 0;
    waitpid(holder, &status, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

// A lock that cannot be taken is never skipped: the game names the path and does not start.
TEST(GameApp, UnusableLockFolderStopsTheStart) {
    TestSupport::TempDir dir;
    const std::string blocker = dir.File("file");
    std::ofstream(blocker) << "not a folder";
    ScopedEnv data("XDG_DATA_HOME", blocker.c_str());
    ChildResult run = RunInChild([] { RunGame("-frames 2"); });
    EXPECT_EQ(run.exitCode, GameAppBase::kExitCannotStart);
    EXPECT_NE(run.output.find("cannot check whether another copy of it runs"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(blocker), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("GameApp: opening"), std::string::npos) << run.output;
}

// The reasons the game does not start reach a player who started it from a desktop in a
// message box, shown before any window exists: another copy runs (the end is still 0), or
// the user data folder cannot be written. The recording back end stands in for the screen.
TEST(GameApp, StartRefusalsAreShownInAMessageBox) {
    const char* display = getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "needs an X server (the test command runs Xvfb)";
    TestSupport::TempDir dir;
    const std::string blocker = dir.File("file");
    std::ofstream(blocker) << "not a folder";
    struct Case {
        const char* name;
        std::string dataHome;
        bool lockHeld;
        int exitCode;
        const char* reason;
    } cases[] = {
        {"another copy runs", dir.File("data"), true, 0, "The game already running!"},
        {"user data folder cannot be written", blocker, false, GameAppBase::kExitCannotStart,
         "cannot check whether another copy of it runs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv data("XDG_DATA_HOME", c.dataHome.c_str());
        App::InstanceLock holder;
        if (c.lockHeld) {
            ASSERT_EQ(holder.Acquire(App::InstanceLock::UserDataFolder("Tamblix", "QuarvelWorld"),
                                     GameAppBase::kInstanceLockName),
                      App::InstanceLock::Acquired);
        }
        const std::string boxes = dir.File(std::string("boxes ") + c.name);
        ScopedEnv record("VANTRIS_RECORD_MESSAGE_BOXES", boxes.c_str());
        ScopedEnv boxesOn("VANTRIS_NO_MESSAGE_BOX", nullptr);
        ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
        ChildResult run = RunInChild([] { RunGame("-frames 2"); });
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_EQ(run.output.find("GameApp: opening"), std::string::npos) << run.output;
        std::ifstream file(boxes);
        const std::string shown((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_NE(shown.find("[VANTRIS3 MESSAGE]"), std::string::npos) << shown;
        EXPECT_NE(shown.find(c.reason), std::string::npos) << shown;
    }
}

// A content home (worldcontent.h) and a user-data folder for whole runs of the game.
class GameHome {
public:
    GameHome() {
        WorldContent::Make(dir_.File("home"));
        setenv("VANTRIS_HOME", dir_.File("home").c_str(), 1);
        setenv("XDG_DATA_HOME", dir_.File("data").c_str(), 1);
    }
    ~GameHome() {
        unsetenv("VANTRIS_HOME");
        unsetenv("XDG_DATA_HOME");
    }
    std::string WorldFile() const { return ProfileFolder() + "/world.db4"; }
    std::string ProfileFolder() const { return dir_.File("data") + "/Tamblix/QuarvelWorld/player_1"; }

private:
    TestSupport::TempDir dir_;
};

TEST(GameApp, RunGameRunsTheFramesAndEndsWithZero) {
    GameHome home;
    ChildResult run = RunInChild([] { RunGame("-frames 3"); });
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const char* stage : {"GameApp: opening", "GameApp: feature unit BaseGameFeatureUnit attached",
                              "GameApp: state '' -> 'GameState'", "Switch to level: menu_final",
                              "GameApp: main loop ended after 3 frames",
                              "GameApp: state 'GameState' -> 'Exit'", "GameApp: closed"}) {
        EXPECT_NE(run.output.find(stage), std::string::npos) << stage << "\n" << run.output;
    }
    // The frame count is told once, at the end: no line per frame.
    EXPECT_EQ(run.output.find("GameApp: frame"), std::string::npos) << run.output;
}

// No room for the IO thread's stack: the start stops in order with the cannot-start code
// instead of waiting for ever on loads no thread will do. The death test runs in a fresh
// process, whose thread-stack cache is empty.
TEST(GameApp, AnIoThreadThatCannotStartStopsTheStart) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    GameHome home;
    EXPECT_EXIT(
        {
            TestSupport::LimitAddressSpace(512 * 1024);
            RunGame("-frames 2");
        },
        ::testing::ExitedWithCode(GameAppBase::kExitCannotStart), "the IO thread could not start");
}

// A disk that refuses every read from the start on: the content cannot be read. One box says
// so, the units after the base game unit are never attached, and the start stops in order
// with the cannot-start code: no fatal error, no crash dump, no saved game made.
TEST(GameApp, ContentTheDiskWillNotReadStopsTheStartInOrder) {
    GameHome home;
    ChildResult run = RunInChild([] {
        Db::Sqlite3Vfs::FailNthRead(1, true);
        RunGame("-frames 2");
    });
    EXPECT_EQ(run.exitCode, GameAppBase::kExitCannotStart) << run.output;
    for (const char* said : {"The game cannot start: its content '", "could not be read. The disk reported an error",
                             "GameApp: feature unit BaseGameFeatureUnit removed", "GameApp: closed"}) {
        EXPECT_NE(run.output.find(said), std::string::npos) << said << "\n" << run.output;
    }
    for (const char* unsaid : {"Q2DInputFeatureUnit attached", "ERROR", "Crash dump"}) {
        EXPECT_EQ(run.output.find(unsaid), std::string::npos) << unsaid << "\n" << run.output;
    }
    EXPECT_FALSE(std::filesystem::exists(home.WorldFile()));
}

TEST(GameApp, LevelSwitchGoesThroughTheStartLevels) {
    GameHome home;
    // Each switch takes four frames; the third level is never reached in twelve.
    ChildResult run = RunInChild([] { RunGame("-frames 12 -level A,B,menu_final"); });
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const size_t a = run.output.find("Switch to level: A");
    const size_t b = run.output.find("Switch to level: B");
    EXPECT_NE(a, std::string::npos) << run.output;
    EXPECT_NE(b, std::string::npos) << run.output;
    EXPECT_LT(a, b);
    EXPECT_EQ(run.output.find("Switch to level: menu_final", b), std::string::npos) << run.output;
    // Left in B while the switch to menu_final was pending: the world resumes at the target.
    EXPECT_EQ(DbTest::Sqlite(home.WorldFile(), "SELECT CurrentLevel, PreviousLevel FROM _Globals;"), "menu_final|B");
}

// "-frametimes N" times the N frames after each level load (and the loading frame), and
// only those.
TEST(GameApp, FrameTimesFollowEachLevelLoad) {
    GameHome home;
    ChildResult run = RunInChild([] { RunGame("-frames 12 -level A -frametimes 2"); });
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The menu's load at start and the switch to A: two frames timed after each.
    const std::string first = "GameApp: frame 1 after the level load: ";
    const std::string second = "GameApp: frame 2 after the level load: ";
    const size_t menu = run.output.find(first);
    const size_t a = run.output.find("Switch to level: A");
    ASSERT_NE(menu, std::string::npos) << run.output;
    ASSERT_NE(a, std::string::npos) << run.output;
    EXPECT_LT(menu, a);
    EXPECT_NE(run.output.find(second), std::string::npos) << run.output;
    const size_t afterA = run.output.find(first, a);
    ASSERT_NE(afterA, std::string::npos) << run.output;
    EXPECT_NE(run.output.find(second, afterA), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("GameApp: frame 3 after"), std::string::npos) << run.output;
    // The frame that loaded A is told apart from the frames after it.
    const size_t loading = run.output.find("GameApp: the frame that loaded the level: ", a);
    ASSERT_NE(loading, std::string::npos) << run.output;
    EXPECT_LT(loading, afterA);
    EXPECT_NE(run.output.find(" ms wall, ", afterA), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(" ms CPU, ", afterA), std::string::npos) << run.output;
}

TEST(GameApp, OwnSwitchesAreChecked) {
    const struct {
        const char* line;
        int exitCode;
    } cases[] = {
        {"", -1},           {"-frames 3", -1},          {"-frames=2147483647", -1}, {"-level a -frames 1", -1},
        {"-frames abc", 2}, {"-frames 0", 2},           {"-frames -1", 2},          {"-frames", 2},
        {"-frames 12x", 2}, {"-frames 2147483648", 2},  {"-frames 99999999999999999999", 2},
        {"-frametimes 3", -1}, {"-frametimes 0", 2}, {"-frametimes", 2}, {"-frames 4 -frametimes x", 2},
        {"-h", 0},          {"--help", 0},              {"-frames abc --help", 0},
        {"-h 600", -1},  // the display's height switch, not a request for help
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        String message;
        EXPECT_EQ(CheckCommandLine(CmdLine(String(c.line)), message), c.exitCode);
        if (c.exitCode == -1) continue;
        EXPECT_NE(std::string(message.AsCharPtr()).find("Usage: vantris"), std::string::npos);
        if (c.exitCode == 2) {
            EXPECT_NE(std::string(message.AsCharPtr()).find(" needs a whole number"), std::string::npos);
        }
    }
    // The program ends with the code before anything is opened.
    ChildResult bad = RunInChild([] { RunGame("-frames abc"); });
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("not 'abc'"), std::string::npos) << bad.output;
    EXPECT_EQ(bad.output.find("GameApp: opening"), std::string::npos) << bad.output;
    ChildResult help = RunInChild([] { RunGame("--help"); });
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("Usage: vantris"), std::string::npos) << help.output;
}

// SIGINT, SIGTERM and SIGHUP close the game as its window would: the world and the profile
// are saved and everything shuts down in order, with exit code 0.
TEST(GameApp, QuitSignalsCloseTheGameInOrder) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        GameHome home;
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(out[1], STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            RunGame("-frames 2000000000");
        }
        close(out[1]);
        std::string output;
        bool signalled = false;
        char buffer[4096];
        ssize_t n;
        while ((n = read(out[0], buffer, sizeof(buffer))) > 0) {
            output.append(buffer, static_cast<size_t>(n));
            // Sent once the first level has loaded.
            if (!signalled && output.find("Level loaded!\n") != std::string::npos) {
                kill(pid, signal);
                signalled = true;
            }
        }
        close(out[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        const std::string tail = output.substr(output.size() > 3000 ? output.size() - 3000 : 0);
        ASSERT_TRUE(WIFEXITED(status)) << tail;
        EXPECT_EQ(WEXITSTATUS(status), 0) << tail;
        for (const char* stage : {"closing the game", "GameApp: state 'GameState' -> 'Exit'", "GameApp: closed"}) {
            EXPECT_NE(output.find(stage), std::string::npos) << stage << "\n" << tail;
        }
        EXPECT_TRUE(std::filesystem::exists(home.ProfileFolder() + "/player_1.xml")) << tail;
    }
}

// A run killed during a save leaves a hot journal; a kept copy renamed back to the world's
// name beside it is not that journal's file. The start keeps the world as found before
// SQLite plays the journal into it, sets the damaged result aside, names both and starts a
// new game; the world as found is the saved game, whole.
TEST(GameApp, AJournalOfAnotherFileNeverCostsTheSavedGame) {
    GameHome home;
    ASSERT_EQ(RunInChild([] { RunGame("-frames 6 -level A"); }).exitCode, 0);
    const std::string world = home.WorldFile();
    const std::string keptCopy = world + ".replaced-20240101-120000";
    std::filesystem::copy_file(world, keptCopy);
    DbTest::Sqlite(world, "CREATE TABLE Filler (x); WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
                          "WHERE x < 2000) INSERT INTO Filler SELECT randomblob(200) FROM n;");
    DbTest::RunAndKill(world, "BEGIN; UPDATE Filler SET x=randomblob(300); UPDATE _Globals SET CurrentLevel='B';");
    ASSERT_TRUE(std::filesystem::exists(world + "-journal"));
    std::filesystem::rename(keptCopy, world);
    const std::string saved = TestSupport::ReadBytes(world);

    // The box that tells it goes to standard error only: no window waits for a click.
    ChildResult run = RunInChild([] {
        setenv("VANTRIS_DISPLAY", "null", 1);
        RunGame("-frames 2");
    });
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> asFound;
    for (const auto& entry : std::filesystem::directory_iterator(home.ProfileFolder())) {
        const std::string name = entry.path().string();
        if (name.rfind(world + ".as-found-", 0) == 0 && name.find("-journal") == std::string::npos) {
            asFound.push_back(name);
        }
    }
    ASSERT_EQ(asFound.size(), 1u) << run.output;
    EXPECT_EQ(TestSupport::ReadBytes(asFound[0]), saved);
    EXPECT_NE(run.output.find("is kept as '" + asFound[0] + "', the journal as '" + asFound[0] + "-journal'"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("cannot be used: it is damaged"), std::string::npos) << run.output;
    // The way back the message gives: the copy, without the journal.
    std::filesystem::remove(asFound[0] + "-journal");
    EXPECT_EQ(DbTest::Sqlite(asFound[0], "PRAGMA integrity_check; SELECT CurrentLevel FROM _Globals;"), "ok\nA");
}

// Fault injection: the player's profile file is damaged when the game starts. It is skipped,
// and at shutdown kept under a new name instead of being written over; the output says where.
TEST(GameApp, DamagedProfileIsKeptAtShutdown) {
    GameHome home;
    const std::string damaged = "<Profile><attrName title=\"volume\" type=\"int\" value=\"7\"/><attrN\xE2";
    std::filesystem::create_directories(home.ProfileFolder());
    std::ofstream(home.ProfileFolder() + "/player_1.xml", std::ios::binary) << damaged;
    ChildResult run = RunInChild([] { RunGame("-frames 2"); });
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::ifstream kept(home.ProfileFolder() + "/player_1.damaged-1.xml", std::ios::binary);
    const std::string keptText((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(keptText, damaged);
    EXPECT_NE(run.output.find("it is kept as '" + home.ProfileFolder() + "/player_1.damaged-1.xml'"), std::string::npos)
        << run.output;
    EXPECT_TRUE(std::filesystem::exists(home.ProfileFolder() + "/player_1.xml"));
}

// The player's folder and files belong to another user and are read-only (the user data
// folder and the lock can be written). The game says in a box which files cannot be written,
// never that another copy runs, and changes nothing. Run as root, the game runs as the user
// "nobody" (root would write whatever the mode bits say).
TEST(GameApp, UnwritablePlayerFilesAreNamedInABox) {
    GameHome home;
    ASSERT_EQ(RunInChild([] { RunGame("-frames 2"); }).exitCode, 0);
    const std::string folder = home.ProfileFolder();
    const std::string userData = std::filesystem::path(folder).parent_path().string();
    const std::vector<std::string> files = {folder + "/world.db4", folder + "/player_1.xml"};
    std::vector<std::string> before;
    for (const std::string& file : files) before.push_back(TestSupport::ReadBytes(file));
    const auto listing = [&folder] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> entries = listing();
    const bool asRoot = geteuid() == 0;
    if (asRoot) {
        // The other user reaches the content and the user data folder, and takes the lock.
        for (std::filesystem::path up = userData; up.has_relative_path(); up = up.parent_path()) {
            if (up.string().size() <= std::filesystem::temp_directory_path().string().size()) break;
            std::filesystem::permissions(up, std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                         std::filesystem::perm_options::add);
        }
        std::filesystem::permissions(userData, std::filesystem::perms::all);
        for (const auto& entry : std::filesystem::directory_iterator(userData)) {
            if (entry.is_regular_file()) std::filesystem::remove(entry.path());  // the lock, made again
        }
    }
    for (const std::string& file : files) chmod(file.c_str(), 0444);
    chmod(folder.c_str(), 0555);

    ChildResult run = RunInChild([asRoot] {
        if (asRoot && (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                       setresuid(65534, 65534, 65534) != 0)) {
            _exit(98);
        }
        setenv("VANTRIS_DISPLAY", "null", 1);
        RunGame("-frames 2");
    });
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string box = "[VANTRIS3 MESSAGE]\nThe files of the player 'player_1' cannot be written";
    EXPECT_NE(run.output.find(box), std::string::npos) << run.output;
    for (const std::string& named : {folder, files[0], files[1]}) {
        EXPECT_NE(run.output.find("'" + named + "'"), std::string::npos) << named << "\n" << run.output;
    }
    EXPECT_EQ(run.output.find("other copy"), std::string::npos) << run.output;
    for (size_t i = 0; i < files.size(); i++) EXPECT_EQ(TestSupport::ReadBytes(files[i]), before[i]) << files[i];
    EXPECT_EQ(listing(), entries);
}
