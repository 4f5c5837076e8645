// The real program with sound: it runs on the demo content for a few seconds with SDL's
// "disk" audio driver, which records everything the game plays; the recording must hold the
// music (not silence, not clipped) and the hall's ambience, and the log the requests of both.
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

// Energy of the left channel at `hz` over `count` stereo frames from `start` (Hann-windowed
// Goertzel filter), as the amplitude of a sine at that frequency would give.
double ToneAmplitude(const std::vector<int16_t>& samples, size_t start, size_t count, double hz, double rate) {
    const double pi = 3.14159265358979323846;
    const double coefficient = 2.0 * std::cos(2.0 * pi * hz / rate);
    double s1 = 0.0;
    double s2 = 0.0;
    for (size_t i = 0; i < count; i++) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * pi * double(i) / double(count - 1));
        const double s0 = hann * samples[2 * (start + i)] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return 4.0 * std::sqrt(power) / double(count);  // the window's gain is a half
}

TEST(SoundRunTest, TheRecordedOutputHoldsTheMusicAndTheAmbience) {
    const std::string exe = FromEnvOr("VANTRIS_GAME_EXE", BuildFolder() / "app" / "vantris");
    const std::string home = FromEnvOr("VANTRIS_CONTENT_HOME", BuildFolder() / "home");
    ASSERT_TRUE(std::filesystem::exists(exe)) << "no game program at " << exe;
    ASSERT_TRUE(std::filesystem::exists(home + "/export_win32/audio/music/mainmenu.ogg")) << "no demo sounds in " << home;
    TestSupport::TempDir temp;
    const std::string recording = temp.File("mix.raw");
    // The hall plays some 300 frames once its loading screen has gone, then the window closes.
    const std::string script = temp.File("input.txt");
    std::ofstream(script) << "wait ready\nwait 300 frames\nclose\n";
    const auto [code, output] = RunProgram(exe, {"-frames", "100000", "-level", "demo_hall", "-input", script},
                                    {{"VANTRIS_HOME", home},
                                     {"XDG_DATA_HOME", temp.File("data")},
                                     {"XDG_RUNTIME_DIR", temp.Path().string()},
                                     {"SDL_VIDEODRIVER", "offscreen"},
                                     {"SDL_AUDIODRIVER", "disk"},
                                     {"SDL_DISKAUDIOFILE", recording}});
    ASSERT_EQ(code, 0) << output;
    ASSERT_TRUE(std::filesystem::exists(recording)) << "the program opened no sound device\n" << output;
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

    // The music is two pure tones (261.63 and 329.63 Hz); the hall's ambience is brown
    // noise below 600 Hz. Between and below the tones only the ambience sounds: some
    // 100 ms of the recording must carry it there.
    const size_t frames = 2205;
    double music = 0.0;
    double ambience = 0.0;
    for (size_t start = 0; (start + frames) * 2 <= samples.size(); start += frames) {
        music = std::max(music, ToneAmplitude(samples, start, frames, 261.63, 22050.0));
        double band = 0.0;
        for (double hz : {80.0, 110.0, 140.0, 170.0, 200.0, 295.0}) band += ToneAmplitude(samples, start, frames, hz, 22050.0);
        ambience = std::max(ambience, band);
    }
    EXPECT_GT(music, 1000.0) << "the menu's music";
    // The music alone leaves some 130 there, the ambience some 1,600.
    EXPECT_GT(ambience, 500.0) << "the hall's ambience";
}

}  // namespace
