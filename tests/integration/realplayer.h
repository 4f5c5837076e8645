// Playing the real program as a player plays it, for the integration tests that do: the
// game in a child process whose output is read all along (its "-frametimes" lines count its
// frames), the pointer and keys of an Xvfb of the test's own driven with xdotool, and the
// screen read back from the X server. Nothing waits a fixed time: each input is followed by
// a wait until the game has read it, and each step by a wait for its sign (a line the game
// prints, a look on screen), with a generous limit.
//
// Environment: VANTRIS_GAME_EXE names the program (default: app/vantris in the build folder
// that holds the test program), VANTRIS_CONTENT_HOME the built demo content (default: home
// in that build folder); VANTRIS_SCREENSHOT_DIR, when set, receives the pictures of Shot.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/imagecodec.h"
#include "tests/integration/xserver.h"
#include "tests/support/childprocess.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace RealPlayer {

namespace fs = std::filesystem;

using Clock = std::chrono::steady_clock;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kSlowdown = 4;  // the sanitizer build runs a frame several times slower
#else
constexpr int kSlowdown = 1;
#endif
// Only a hung game needs this long for one step, even on a loaded machine.
inline const std::chrono::seconds kStepLimit(90 * kSlowdown);

inline fs::path BuildFolder() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path(); }

inline std::string FromEnvOr(const char* name, const fs::path& fallback) {
    const char* value = std::getenv(name);
    return (value && value[0]) ? std::string(value) : fallback.string();
}

/// Polls the condition every 50 ms until it holds; false after `limit`.
inline bool Until(const std::function<bool()>& condition, std::chrono::seconds limit = kStepLimit) {
    const auto deadline = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    int cx() const { return x + w / 2; }
    int cy() const { return y + h / 2; }
};

/// Interface buttons, found in the built layouts: the window's title and the button's id.
struct LayoutButton {
    const char* layout;
    const char* window;
    const char* id;
};
inline const LayoutButton kChoiceOk{"choose_player", "choose_player", "ok"};
inline const LayoutButton kMenuPlay{"mainmenu", "menu", "play"};
inline const LayoutButton kMenuContinue{"mainmenu", "menu", "resume"};
inline const LayoutButton kMenuExit{"mainmenu", "menu", "exit"};
inline const LayoutButton kExitYes{"mainmenu", "exit", "yes"};
inline const LayoutButton kEscapeQuit{"escape", "escape", "quit"};
inline const LayoutButton kStartYes{"mainmenu", "menu", "start_yes"};

// ---- The game program --------------------------------------------------------------------

/// The game in a child process; its standard output and error are collected as they come,
/// by a thread of their own, so the game never waits on a full pipe while the test looks at
/// the screen. The game runs with "-frametimes", which prints a line at the end of each of
/// its frames: those lines are counted, not kept, so the test knows when a frame has passed.
class GameProcess {
public:
    explicit GameProcess(const std::vector<std::string>& command) {
        pid_ = TestSupport::SpawnWithOutput(command, fd_);
        if (fd_ >= 0) reader_ = std::thread([this] { ReadUntilEnd(); });
    }
    ~GameProcess() {
        if (pid_ > 0 && Running()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (reader_.joinable()) reader_.join();
        if (fd_ >= 0) close(fd_);
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    /// Everything the game printed so far.
    std::string Output() {
        std::lock_guard<std::mutex> lock(mutex_);
        return output_;
    }
    /// Where the output has come to: a mark for WaitFor.
    size_t Mark() {
        std::lock_guard<std::mutex> lock(mutex_);
        return output_.size();
    }
    /// The frames the game has ended so far.
    long Frames() { return frames_.load(); }
    /// Waits until `count` frames have ended after the mark `from` (a Frames() value); false
    /// when the time ran out or the game ended first.
    bool WaitFrames(long from, long count) {
        return Until([&] { return frames_.load() >= from + count || ended_.load(); }) && frames_.load() >= from + count;
    }
    /// Waits until each text appears in the output after `from`, in order; the position after
    /// the last, or npos when the time ran out or the game ended first.
    size_t WaitFor(const std::vector<std::string>& texts, size_t from) {
        size_t at = from;
        const bool found = Until([&] {
            const bool ended = ended_.load();  // before the look: all output is in by then
            std::lock_guard<std::mutex> lock(mutex_);
            size_t next = at;
            for (const std::string& text : texts) {
                next = output_.find(text, next);
                if (next == std::string::npos) return ended;
                next += text.size();
            }
            at = next;
            return true;
        });
        return found && at != from ? at : std::string::npos;
    }
    bool Running() {
        std::lock_guard<std::mutex> lock(exitMutex_);
        if (exitCode_ != kRunning) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        return exitCode_ == kRunning;
    }
    /// The exit code once the game has ended by itself, else -1. All its output has been
    /// read then.
    int WaitForExit() {
        Until([&] { return !Running(); });
        if (Running()) return -1;
        if (reader_.joinable()) reader_.join();
        return exitCode_;
    }

private:
    static constexpr int kRunning = -1000;
    // The reader thread: until the game's end closes the pipe.
    void ReadUntilEnd() {
        std::string line;
        char buffer[8192];
        ssize_t n;
        while ((n = read(fd_, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
            for (ssize_t i = 0; i < n; i++) {
                line += buffer[i];
                if (buffer[i] != '\n') continue;
                // The frame lines: "GameApp: frame N after the level load: ..." and
                // "GameApp: the frame that loaded the level: ...".
                if (line.rfind("GameApp: frame ", 0) == 0 || line.rfind("GameApp: the frame ", 0) == 0) {
                    frames_++;
                } else {
                    std::lock_guard<std::mutex> lock(mutex_);
                    output_ += line;
                }
                line.clear();
            }
        }
        std::lock_guard<std::mutex> lock(mutex_);
        output_ += line;
        ended_ = true;
    }
    pid_t pid_ = -1;
    int fd_ = -1;
    std::mutex exitMutex_;
    int exitCode_ = kRunning;
    std::atomic<long> frames_{0};
    std::atomic<bool> ended_{false};  // the game's output is closed: it has ended
    std::mutex mutex_;  // guards output_
    std::string output_;
    std::thread reader_;
};

// ---- The X server's pointer, keyboard and screen ----------------------------------------

/// Runs xdotool with these arguments on the test's display; true when it succeeded.
inline bool XDo(const std::vector<std::string>& args) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv{const_cast<char*>("xdotool")};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execvp("xdotool", argv.data());
        _exit(98);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline bool MoveTo(int x, int y) { return XDo({"mousemove", "--sync", std::to_string(x), std::to_string(y)}); }

/// The screen's pixels, read from the X server.
class Screen {
public:
    explicit Screen(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}
    ~Screen() {
        if (display_) XCloseDisplay(display_);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    bool IsOpen() const { return display_ != nullptr; }
    /// Returns once the X server has handled every request and input before this one.
    void Sync() const { XSync(display_, False); }

    /// The rectangle's pixels as BGRA, rows top first.
    std::vector<uint8_t> Grab(const Rect& r) const {
        std::vector<uint8_t> bgra(size_t(r.w) * size_t(r.h) * 4);
        XImage* image = XGetImage(display_, DefaultRootWindow(display_), r.x, r.y, unsigned(r.w), unsigned(r.h),
                                  AllPlanes, ZPixmap);
        if (!image) return {};
        for (int y = 0; y < r.h; y++) {
            for (int x = 0; x < r.w; x++) {
                const unsigned long pixel = XGetPixel(image, x, y);
                uint8_t* out = &bgra[(size_t(y) * size_t(r.w) + size_t(x)) * 4];
                out[0] = uint8_t(pixel & 0xff);
                out[1] = uint8_t((pixel >> 8) & 0xff);
                out[2] = uint8_t((pixel >> 16) & 0xff);
                out[3] = 255;
            }
        }
        XDestroyImage(image);
        return bgra;
    }

    /// Saves the whole screen as a PNG file.
    void Save(const std::string& file) const {
        const int width = DisplayWidth(display_, DefaultScreen(display_));
        const int height = DisplayHeight(display_, DefaultScreen(display_));
        const std::vector<uint8_t> bgra = Grab({0, 0, width, height});
        std::vector<uint8_t> png;
        if (bgra.empty() || !Platform::EncodeImage(Platform::ImageFileKind::Png, width, height, bgra.data(), png)) return;
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }

private:
    Display* display_;
};

/// Mean difference of two grabs of one rectangle, per colour channel (0 to 255); 255 when
/// either grab failed.
inline double Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.empty() || a.size() != b.size()) return 255.0;
    double sum = 0;
    for (size_t i = 0; i < a.size(); i++) {
        if (i % 4 != 3) sum += std::abs(int(a[i]) - int(b[i]));
    }
    return sum / double(a.size() / 4 * 3);
}

/// Mean colour of a grab: blue, green, red.
inline std::array<double, 3> MeanColour(const std::vector<uint8_t>& bgra) {
    std::array<double, 3> sum{0, 0, 0};
    for (size_t i = 0; i + 3 < bgra.size(); i += 4) {
        for (int c = 0; c < 3; c++) sum[size_t(c)] += bgra[i + size_t(c)];
    }
    const double n = std::max<double>(1.0, double(bgra.size() / 4));
    return {sum[0] / n, sum[1] / n, sum[2] / n};
}

// ---- The player --------------------------------------------------------------------------

/// A test that plays the game on an X server of its own (`screen` is Xvfb's
/// "WIDTHxHEIGHTxDEPTH"). Game pixels are screen pixels less Origin(), where the game's
/// picture begins on the screen: (0, 0) for a full-screen game on a screen of its size.
class PlayerTest : public ::testing::Test {
protected:
    explicit PlayerTest(const char* screen = "1024x768x24") : x_(screen) {}

    void SetUp() override {
        exe_ = FromEnvOr("VANTRIS_GAME_EXE", BuildFolder() / "app" / "vantris");
        home_ = FromEnvOr("VANTRIS_CONTENT_HOME", BuildFolder() / "home");
        ASSERT_TRUE(fs::exists(exe_)) << "no game program at " << exe_;
        ASSERT_TRUE(fs::exists(home_ + "/export/db/game.db4")) << "no demo content in " << home_;
        ASSERT_FALSE(x_.Display().empty()) << "Xvfb did not start";
        setenv("DISPLAY", x_.Display().c_str(), 1);
        setenv("VANTRIS_HOME", home_.c_str(), 1);
        setenv("VANTRIS_NO_MESSAGE_BOX", "1", 1);
        setenv("XDG_DATA_HOME", temp_.File("data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", temp_.Path().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("VANTRIS_DISPLAY");
        screen_ = std::make_unique<Screen>(x_.Display());
        ASSERT_TRUE(screen_->IsOpen());
        const char* shots = std::getenv("VANTRIS_SCREENSHOT_DIR");
        if (shots && shots[0]) {
            shots_ = shots;
            fs::create_directories(shots_);
        }
    }

    /// The game, printing a line at the end of every frame (a count large enough for the
    /// whole run after each level load).
    void Start() { game_ = std::make_unique<GameProcess>(std::vector<std::string>{exe_, "-frametimes", "1000000000"}); }

    /// Where the game's picture begins on the screen now.
    virtual Rect Origin() { return {}; }
    /// The pointer to the game's pixel (x, y).
    bool MoveTo(int x, int y) {
        const Rect origin = Origin();
        return RealPlayer::MoveTo(origin.x + x, origin.y + y);
    }
    /// The game's pixels in the rectangle, as Screen::Grab.
    std::vector<uint8_t> Grab(const Rect& r) {
        const Rect origin = Origin();
        return screen_->Grab({origin.x + r.x, origin.y + r.y, r.w, r.h});
    }

    /// Input through the X server, then a wait until the game has taken it. The game reads
    /// the pointer's place and its buttons once a frame: a click takes effect where the
    /// pointer is in the frame that reads it, so the pointer must stay until then. Several
    /// frames may end while xdotool runs, so the count starts once it has returned and the X
    /// server has handled its input (a round trip of the test's own connection, which the
    /// server answers after the input it queued before). The frame in progress then may have
    /// taken its events already; the next one takes them, and the one after has surely
    /// read them.
    bool Input(const std::vector<std::string>& args) {
        if (!XDo(args)) return false;
        screen_->Sync();
        return game_->WaitFrames(game_->Frames(), 3);
    }
    /// A quick click: press and release with no hold, as a click with no hold or a tap brings.
    bool Click() { return Input({"click", "1"}); }
    bool Key(const std::string& name) { return Input({"key", name}); }

    /// The screen now, for the failure's message and VANTRIS_SCREENSHOT_DIR.
    std::string Shot(const std::string& name) {
        if (shots_.empty()) return "";
        const std::string file = shots_ + "/" + std::to_string(++shotCount_) + "_" + name + ".png";
        screen_->Save(file);
        return " (screen: " + file + ")";
    }

    std::string Tail() {
        const std::string& out = game_->Output();
        return "\n--- the game's last output ---\n" + out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
    }

    /// The level is switched to and loaded.
    ::testing::AssertionResult LevelReached(const std::string& level, size_t from) {
        if (game_->WaitFor({"Switch to level: " + level + "\n", "Level loaded!"}, from) != std::string::npos) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "level " << level << " not reached" << Shot("no_" + level) << Tail();
    }

    /// LevelReached within `limit`, quietly.
    bool LevelReachedWithin(const std::string& level, size_t from, std::chrono::seconds limit) {
        return Until([&] {
            const std::string& out = game_->Output();
            const size_t at = out.find("Switch to level: " + level + "\n", from);
            return at != std::string::npos && out.find("Level loaded!", at) != std::string::npos;
        }, limit);
    }

    /// Whether the scene's last hover (since the last level switch) is the entity.
    bool Hovering(const std::string& entity) {
        const std::string& out = game_->Output();
        const size_t hover = out.rfind("ENT - ");
        const size_t none = out.rfind("UNDER MOUSE ISNT VALID");
        const size_t level = out.rfind("Switch to level: ");
        if (hover == std::string::npos) return false;
        if ((none != std::string::npos && none > hover) || (level != std::string::npos && level > hover)) return false;
        return out.compare(hover, 6 + entity.size() + 5, "ENT - " + entity + " cat:") == 0;
    }

    /// Brings the pointer over the scene's entity at (x, y) and waits until the scene says so:
    /// then the scene takes input (no loading screen, no pause) and the click lands on that
    /// entity.
    ::testing::AssertionResult HoverEntityAt(const std::string& entity, int x, int y) {
        if (Hovering(entity)) {
            // The scene reports a change of hover only: leave first, then come back.
            const size_t mark = game_->Mark();
            MoveTo(2, 2);
            game_->WaitFor({"UNDER MOUSE ISNT VALID"}, mark);
        }
        const size_t mark = game_->Mark();
        if (!MoveTo(x, y)) return ::testing::AssertionFailure() << "xdotool failed";
        if (game_->WaitFor({"ENT - " + entity + " cat:"}, mark) != std::string::npos) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the pointer at (" << x << ", " << y << ") is not over "
                                             << entity << Shot("not_over_" + entity) << Tail();
    }

    /// The button's rectangle in game pixels: its layout places it at an offset from the
    /// centre of a 1024 by 768 canvas centred on the game's picture.
    Rect ButtonRect(const LayoutButton& button) const {
        const std::string xml = TestSupport::ReadBytes(home_ + "/export/ui/" + button.layout + ".xml");
        const size_t window = xml.find(std::string("<Window title=\"") + button.window + "\"");
        const size_t end = xml.find("</Window>", window);
        std::smatch m;
        const std::string part = window == std::string::npos ? "" : xml.substr(window, end - window);
        const std::regex pattern(std::string("id=\"") + button.id +
                                 "\"\\s+position=\"(-?\\d+),(-?\\d+)\"\\s+size=\"(\\d+),(\\d+)\"");
        if (!std::regex_search(part, m, pattern)) {
            ADD_FAILURE() << "no button " << button.id << " in " << button.layout;
            return {};
        }
        const int w = std::stoi(m[3]), h = std::stoi(m[4]);
        return {512 + std::stoi(m[1]) - w / 2, 384 + std::stoi(m[2]) - h / 2, w, h};
    }

    /// A grab of the rectangle taken once two grabs in a row agree (no fade under way).
    std::vector<uint8_t> SteadyGrab(const Rect& r) {
        std::vector<uint8_t> last = Grab(r), now;
        Until([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            now = Grab(r);
            const bool steady = Difference(last, now) < 1.0;
            last = now;
            return steady;
        });
        return last;
    }

    /// Brings the pointer over the interface button and waits until the button takes it: the
    /// pointer rests on the button's right end, and its left part (clear of the pointer's
    /// picture) shows another look than with the pointer away, on a steady screen.
    ::testing::AssertionResult HoverButton(const LayoutButton& button, std::chrono::seconds limit = kStepLimit) {
        const Rect r = ButtonRect(button);
        const Rect left{r.x + 3, r.y + 3, r.w / 2 - 6, r.h - 6};
        const int px = r.x + r.w - r.w / 6, py = r.cy();
        const bool hovered = Until([&] {
            MoveTo(2, 2);
            const std::vector<uint8_t> away = SteadyGrab(left);
            MoveTo(px, py);
            const std::vector<uint8_t> over = SteadyGrab(left);
            return Difference(away, over) > 4.0;
        }, limit);
        if (!hovered) {
            return ::testing::AssertionFailure() << "button " << button.id << " never showed its hover look"
                                                 << Shot(std::string("no_hover_") + button.id) << Tail();
        }
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult ClickButton(const LayoutButton& button) {
        ::testing::AssertionResult over = HoverButton(button);
        if (over) Click();
        return over;
    }

    std::string exe_;
    std::string home_;
    std::string shots_;
    int shotCount_ = 0;
    TestSupport::XServer x_;
    TestSupport::TempDir temp_;
    std::unique_ptr<Screen> screen_;
    std::unique_ptr<GameProcess> game_;
};

}  // namespace RealPlayer
