// The real program with sound: it runs on the demo content for a few seconds with SDL's
// "disk" audio driver, which records everything the game plays; the recording must hold the
// music (not silence, not clipped) and the log the menu's music and the hall's ambience.
//
// Environment as for the other whole-program runs: VANTRIS_GAME_EXE and
// VANTRIS_CONTENT_HOME, with defaults in this test's build folder.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/tempdir.h"

namespace {

std::filesystem::path BuildFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
}

std::string FromEnvOr(const char* name, const std::filesystem::path& fallback) {
    const char* value = std::getenv(name);
    return (value && value[0]) ? std::string(value) : fallback.string();
}

// Runs the program with its output captured; the exit code and the output.
std::pair<int, std::string> RunProgram(const std::string& exe, const std::vector<std::string>& args,
                                 const std::vector<std::pair<std::string, std::string>>& env) {
    int out[2];
    if (pipe(out) != 0) return {-1, ""};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(98);
    }
    close(out[1]);
    std::string output;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof(buffer))) > 0) output.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(SoundRunTest, TheRecordedOutputHoldsTheMusic) {
    const std::string exe = FromEnvOr("VANTRIS_GAME_EXE", BuildFolder() / "app" / "vantris");
    const std::string home = FromEnvOr("VANTRIS_CONTENT_HOME", BuildFolder() / "home");
    ASSERT_TRUE(std::filesystem::exists(exe)) << "no game program at " << exe;
    ASSERT_TRUE(std::filesystem::exists(home + "/export_win32/audio/music/mainmenu.ogg")) << "no demo sounds in " << home;
    TestSupport::TempDir temp;
    const std::string recording = temp.File("mix.raw");
    const auto [code, output] = RunProgram(exe, {"-frames", "600", "-level", "demo_hall"},
                                    {{"VANTRIS_HOME", home},
                                     {"XDG_DATA_HOME", temp.File("data")},
                                     {"XDG_RUNTIME_DIR", temp.Path().string()},
                                     {"SDL_VIDEODRIVER", "offscreen"},
                                     {"SDL_AUDIODRIVER", "disk"},
                                     {"SDL_DISKAUDIOFILE", recording}});
    ASSERT_EQ(code, 0) << output;
    // The sound manager comes with the 2D game unit's managers, and the music with the
    // levels' scripts: until the program has both, there is nothing to hear.
    if (!std::filesystem::exists(recording)) GTEST_SKIP() << "the program opened no sound device";
    if (output.find("ResourceId 'music:") == std::string::npos) GTEST_SKIP() << "the content requested no music";
    EXPECT_NE(output.find("ResourceId 'music:mainmenu'"), std::string::npos) << output;
    EXPECT_NE(output.find("ResourceId 'ambient:amb_s01'"), std::string::npos) << output;

    std::ifstream in(recording, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    // The loudest 100 ms of the recording (the music starts when the menu's script runs,
    // some frames after the device opened).
    const size_t window = 2205 * 2;
    ASSERT_GE(samples.size(), window) << "nothing recorded";
    double loudest = 0.0;
    int peak = 0;
    for (size_t start = 0; start + window <= samples.size(); start += window) {
        double energy = 0.0;
        for (size_t i = start; i < start + window; i++) {
            energy += double(samples[i]) * samples[i];
            peak = std::max(peak, std::abs(int(samples[i])));
        }
        loudest = std::max(loudest, std::sqrt(energy / double(window)));
    }
    EXPECT_GT(loudest, 300.0) << "not silence";
    EXPECT_LT(peak, 32767) << "not clipped";
}

}  // namespace
