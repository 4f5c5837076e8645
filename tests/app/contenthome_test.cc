// Where the game finds its content when started: VANTRIS_HOME, the program's own folder, or
// the "home" folder a build keeps beside the program's folder; and the real program started
// with no content beside it, or with no VANTRIS_HOME beside the built demo.
//
// Environment: VANTRIS_GAME_EXE names the built program (default: app/vantris in the build
// folder that holds this test), whose build keeps the demo content in its "home" folder.
#include "app/contenthome.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/childprocess.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

// VANTRIS_HOME as a test sets it, restored afterwards.
class HomeVariable {
public:
    explicit HomeVariable(const char* value) {
        const char* old = std::getenv("VANTRIS_HOME");
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (value) {
            setenv("VANTRIS_HOME", value, 1);
        } else {
            unsetenv("VANTRIS_HOME");
        }
    }
    ~HomeVariable() {
        if (had_) {
            setenv("VANTRIS_HOME", old_.c_str(), 1);
        } else {
            unsetenv("VANTRIS_HOME");
        }
    }
    std::string Now() const {
        const char* value = std::getenv("VANTRIS_HOME");
        return value ? value : "(unset)";
    }

private:
    bool had_ = false;
    std::string old_;
};

void MakeContent(const fs::path& folder, bool withExport = true, bool withExportWin32 = true) {
    fs::create_directories(folder);
    if (withExport) fs::create_directories(folder / "export");
    if (withExportWin32) fs::create_directories(folder / "export_win32");
}

TEST(ContentHome, TheProgramsFolderOrTheBuildsHomeOrOneLineSayingWhatIsMissing) {
    TestSupport::TempDir dir;
    const fs::path root = dir.Path();
    MakeContent(root / "installed");                         // content beside the program
    MakeContent(root / "built/home");                        // a build tree: built/app/vantris
    fs::create_directories(root / "bare/app");               // nothing anywhere
    MakeContent(root / "half/app", true, false);             // export_win32/ missing
    MakeContent(root / "both/app");                          // the program's own wins
    MakeContent(root / "both/home");
    const std::string named = (root / "named").string();     // VANTRIS_HOME without content
    fs::create_directories(named);

    const struct {
        const char* name;
        const char* variable;
        std::string executable;
        bool found;
        std::string home;     // VANTRIS_HOME afterwards
        std::string message;  // the start of the one-line message
    } cases[] = {
        {"installed", nullptr, (root / "installed/vantris").string(), true, "(unset)", ""},
        {"build tree", nullptr, (root / "built/app/vantris").string(), true, (root / "built/home").string(), ""},
        {"own folder first", nullptr, (root / "both/app/vantris").string(), true, "(unset)", ""},
        // Both folders looked in are named, each with what it lacks.
        {"nothing", nullptr, (root / "bare/app/vantris").string(), false, "(unset)",
         "vantris: no game content in " + (root / "bare/app/").string() +
             " (export/ and export_win32/ missing) nor in " + (root / "bare/home").string() +
             " (export/ and export_win32/ missing); set VANTRIS_HOME to the folder that holds it\n"},
        {"half", nullptr, (root / "half/app/vantris").string(), false, "(unset)",
         "vantris: no game content in " + (root / "half/app/").string() + " (export_win32/ missing) nor in " +
             (root / "half/home").string() + " (export/ and export_win32/ missing)"},
        // A named folder is taken as it is: no search elsewhere.
        {"named, empty", named.c_str(), (root / "built/app/vantris").string(), false, named,
         "vantris: no game content in " + named + " (export/ and export_win32/ missing), the folder VANTRIS_HOME names"},
        {"named", (root / "installed").c_str(), (root / "bare/app/vantris").string(), true,
         (root / "installed").string(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HomeVariable variable(c.variable);
        std::string message;
        EXPECT_EQ(App::LocateGameContent(c.executable, message), c.found);
        EXPECT_EQ(variable.Now(), c.home);
        if (c.found) {
            EXPECT_EQ(message, "");
        } else {
            EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
            EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
            EXPECT_EQ(message.back(), '\n');
        }
    }
}

struct ProgramRun {
    int exitCode = -1;  // -1 when killed by a signal
    int signal = 0;
    std::string output;
};

// The program with the environment given (as NAME=VALUE words) and VANTRIS_HOME unset.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& environment,
                      const std::vector<std::string>& args) {
    std::vector<std::string> command{"env", "-u", "VANTRIS_HOME"};
    command.insert(command.end(), environment.begin(), environment.end());
    command.push_back(program);
    command.insert(command.end(), args.begin(), args.end());
    int output = -1;
    const pid_t pid = TestSupport::SpawnWithOutput(command, output);
    ProgramRun run;
    if (pid == -1) return run;
    const int status = TestSupport::ReadChildOutput(pid, output, run.output, std::chrono::minutes(5));
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    return run;
}

std::string BuiltProgram() {
    const char* named = std::getenv("VANTRIS_GAME_EXE");
    if (named && named[0]) return named;
    // Test programs live in <build>/tests.
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / "vantris").string();
}

std::vector<fs::path> DumpsUnder(const fs::path& folder) {
    std::vector<fs::path> dumps;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().extension() == ".dmp") dumps.push_back(entry.path());
    }
    return dumps;
}

class ContentHomeProgram : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = BuiltProgram();
        ASSERT_TRUE(fs::exists(program_)) << "no game program at " << program_;
        environment_ = {"XDG_DATA_HOME=" + temp_.File("data"), "XDG_RUNTIME_DIR=" + temp_.Path().string(),
                        "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "VANTRIS_NO_MESSAGE_BOX=1"};
    }
    std::string program_;
    std::vector<std::string> environment_;
    TestSupport::TempDir temp_;
};

TEST_F(ContentHomeProgram, ACopyWithNoContentSaysSoInOneLineAndEndsWithoutADump) {
    const fs::path copy = temp_.Path() / "alone" / "vantris";
    fs::create_directories(copy.parent_path());
    fs::copy_file(program_, copy);
    const ProgramRun run = RunProgram(copy.string(), environment_, {"-frames", "30"});
    EXPECT_EQ(run.signal, 0) << run.output;
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    EXPECT_NE(run.output.find(copy.parent_path().string()), std::string::npos) << run.output;
    EXPECT_NE(run.output.find((temp_.Path() / "home").string()), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("VANTRIS_HOME"), std::string::npos) << run.output;
    EXPECT_TRUE(DumpsUnder(temp_.Path()).empty());
}

TEST_F(ContentHomeProgram, TheBuiltProgramWithoutVantrisHomeStartsOnTheDemo) {
    const ProgramRun run = RunProgram(program_, environment_, {"-frames", "30"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Switch to level: menu_final"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("GameApp: closed"), std::string::npos) << run.output;
}

}  // namespace
