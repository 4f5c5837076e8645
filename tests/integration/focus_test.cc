// The game given the focus back under a window manager plays on. The real program runs on an
// Xvfb of the test's own with Debian's openbox managing it, as on a player's desktop, and
// is played with the X server's own pointer (xdotool):
// - a start without a sound device: the box "Sound card is not available!" comes up, the
//   game window steps aside (minimised) for it, the box is answered with a click on its OK,
//   and the game comes back and takes the next click;
// - another window takes the focus (activated through the window manager, as a click on it
//   or Alt+Tab does); the game gets it back: in full screen its window is activated again,
//   in a window the player clicks on it, and that very click lands;
// - the game's window is minimised and restored.
// After each, the pause that the lost focus began (the game prints when its pause screen
// shows and hides) ends and a click lands: the player choice takes the new player, the
// menu's "play" enters the hall, the tutorial note there closes, and the scene takes the
// pointer. In full screen (a first start, on a screen of the game's size) and in a window (a
// player whose profile has "Full screen" unticked, on a larger screen that offers the game's
// size as a display mode, as windowed play needs).
//
// Every wait is for a sign (a line the game prints, a window's state, a look on screen),
// with a generous limit; see realplayer.h.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/integration/realplayer.h"
#include "tests/integration/windowmanager.h"
#include "tests/support/files.h"

namespace {

using TestSupport::WindowState;

using namespace RealPlayer;

constexpr const char* kGameTitle = "Thistlemire";
constexpr const char* kBoxTitle = "VANTRIS3 MESSAGE";
const LayoutButton kMenuOptions{"mainmenu", "menu", "options"};
/// The tutorial note's red button, which closes it (the note's place in the windows' layout).
const Rect kNoteButton{716, 121, 24, 24};

/// Runs the program with these arguments; true when it ended with code 0.
bool RunProgram(const std::vector<std::string>& args) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(98);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// Windows come and go between two requests that look at them (the game's, the box's, the
/// window manager's own): a request about one that has gone fails, which is no reason to end
/// the test program, as Xlib's own handler does.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

/// The managed window (one the window manager gave a WM_STATE) with this title anywhere
/// under `under`, shown or minimised; 0 when there is none.
Window FindManaged(Display* x, const char* title, Window under) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(x, under, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && found == 0; i++) {
        char* name = nullptr;
        if (XFetchName(x, children[i], &name) && std::strcmp(name, title) == 0 &&
            WindowState(x, children[i]) != WithdrawnState) {
            found = children[i];
        } else {
            found = FindManaged(x, title, children[i]);
        }
        if (name) XFree(name);
    }
    if (children) XFree(children);
    return found;
}

class FocusTest : public PlayerTest {
protected:
    explicit FocusTest(const char* screen = "1024x768x24") : PlayerTest(screen) {}

    void SetUp() override {
        PlayerTest::SetUp();
        if (HasFatalFailure()) return;
        wm_ = std::make_unique<TestSupport::WindowManager>(x_.Display(), temp_.File("wm"));
        ASSERT_TRUE(wm_->IsReady()) << "openbox did not start (tools/install-deps.sh installs it)";
        // No sound device, and its box on screen for the player to answer.
        setenv("SDL_AUDIODRIVER", "no-such-sound-driver", 1);
        unsetenv("VANTRIS_NO_MESSAGE_BOX");
        unsetenv("VANTRIS_RECORD_MESSAGE_BOXES");
        previousHandler_ = XSetErrorHandler(&IgnoreXErrors);
        x11_ = XOpenDisplay(x_.Display().c_str());
        ASSERT_NE(x11_, nullptr);
    }
    void TearDown() override {
        game_.reset();  // the game ends before its window manager and X server
        if (x11_) XCloseDisplay(x11_);
        wm_.reset();
        XSetErrorHandler(previousHandler_);
    }

    Window Root() const { return DefaultRootWindow(x11_); }
    long GameState() { return WindowState(x11_, gameWindow_); }
    std::string Id(Window window) const { return std::to_string(window); }

    /// The game window's place on the screen, as the window manager has it now: it places
    /// the window as it shows and restores it.
    Rect Origin() override {
        int x = 0, y = 0;
        Window child = 0;
        if (gameWindow_ == 0 || !XTranslateCoordinates(x11_, gameWindow_, Root(), 0, 0, &x, &y, &child)) return {};
        return {x, y, 1024, 768};
    }

    /// The game window shown.
    ::testing::AssertionResult GameShown() {
        const bool shown = Until([&] {
            if (gameWindow_ == 0) gameWindow_ = FindManaged(x11_, kGameTitle, Root());
            return gameWindow_ != 0 && GameState() == NormalState;
        });
        if (shown) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the game window is not shown" << Shot("not_shown") << Tail();
    }

    /// The box comes up with the game window stepped aside for it; the player clicks its
    /// OK button (centred at its foot, 80 by 26 pixels, 16 above the edge); the box goes and
    /// the game window comes back.
    ::testing::AssertionResult AnswerTheSoundBox() {
        Window box = 0;
        if (!Until([&] { return (box = FindManaged(x11_, kBoxTitle, Root())) != 0 && WindowState(x11_, box) == NormalState; })) {
            return ::testing::AssertionFailure() << "no box came up" << Shot("no_box") << Tail();
        }
        if (game_->Output().find("Sound card is not available!") == std::string::npos) {
            return ::testing::AssertionFailure() << "the box is not the sound device's" << Tail();
        }
        if (!Until([&] {
                gameWindow_ = FindManaged(x11_, kGameTitle, Root());
                return gameWindow_ != 0 && GameState() == IconicState;
            })) {
            return ::testing::AssertionFailure() << "the game window did not step aside for the box" << Shot("box") << Tail();
        }
        Shot("box");
        XWindowAttributes boxArea;
        int x = 0, y = 0;
        Window child = 0;
        if (!XGetWindowAttributes(x11_, box, &boxArea) || !XTranslateCoordinates(x11_, box, Root(), 0, 0, &x, &y, &child)) {
            return ::testing::AssertionFailure() << "the box went before its answer";
        }
        if (!XDo({"mousemove", "--sync", std::to_string(x + boxArea.width / 2),
                  std::to_string(y + boxArea.height - 16 - 13), "click", "1"})) {
            return ::testing::AssertionFailure() << "xdotool failed";
        }
        if (!Until([&] { return FindManaged(x11_, kBoxTitle, Root()) == 0; })) {
            return ::testing::AssertionFailure() << "the box stayed after its OK" << Shot("box_stayed") << Tail();
        }
        return GameShown();
    }

    /// The pause screen shows after `mark` (the focus has gone), then hides (it is back).
    ::testing::AssertionResult Paused(size_t mark) {
        if (game_->WaitFor({"Pause screen shown\n"}, mark) != std::string::npos) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the game did not pause" << Shot("no_pause") << Tail();
    }
    ::testing::AssertionResult PauseEnded(size_t mark) {
        if (game_->WaitFor({"Pause screen shown\n", "Pause screen hidden\n"}, mark) != std::string::npos) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the pause stayed" << Shot("pause_stayed") << Tail();
    }

    /// Another program's window takes the focus, as a click on it or Alt+Tab gives it; in
    /// full screen the game window steps aside for it. The game pauses. `mark` is taken
    /// before: a new window may take the focus as it shows.
    ::testing::AssertionResult FocusToAnotherWindow(bool fullScreen, size_t mark) {
        if (other_ == 0) {
            other_ = XCreateSimpleWindow(x11_, Root(), 40, 40, 320, 200, 1, BlackPixel(x11_, 0), WhitePixel(x11_, 0));
            XStoreName(x11_, other_, "Another program");
            XMapWindow(x11_, other_);
            XSync(x11_, False);
            if (!Until([&] { return WindowState(x11_, other_) == NormalState; })) {
                return ::testing::AssertionFailure() << "the other window was not shown";
            }
        }
        if (!XDo({"windowactivate", "--sync", Id(other_)})) return ::testing::AssertionFailure() << "xdotool failed";
        ::testing::AssertionResult step = Paused(mark);
        if (!step) return step;
        if (fullScreen && !Until([&] { return GameState() == IconicState; })) {
            return ::testing::AssertionFailure() << "the full-screen game did not step aside" << Shot("not_aside");
        }
        Shot("focus_elsewhere");
        return ::testing::AssertionSuccess();
    }

    /// The game's window is minimised (its title bar's button, or the window manager's key)
    /// and restored.
    ::testing::AssertionResult MinimiseAndRestore() {
        const size_t mark = game_->Mark();
        if (!XDo({"windowminimize", "--sync", Id(gameWindow_)})) return ::testing::AssertionFailure() << "xdotool failed";
        ::testing::AssertionResult step = Paused(mark);
        if (!step) return step;
        if (!XDo({"windowactivate", "--sync", Id(gameWindow_)})) return ::testing::AssertionFailure() << "xdotool failed";
        if (!(step = PauseEnded(mark))) return step;
        return GameShown();
    }

    /// Whether the hall's tutorial note shows, known by its red button.
    bool NoteShows() {
        const std::array<double, 3> c = MeanColour(SteadyGrab(kNoteButton));
        return c[2] > 120 && c[2] > 1.6 * c[1];
    }

    /// From the menu, after the focus has gone to another window and come back, "play"
    /// enters the hall. In full screen the game's window is activated again, as its task
    /// bar entry or Alt+Tab does, and then "play" is clicked; in a window the player clicks
    /// "play" on it: that click gives the focus back and lands too. In the hall the tutorial
    /// note lies over the scene. There the window is minimised and restored: the note's red
    /// button closes it, and the scene takes the pointer.
    void PlayOnAfterTheFocusCameBack(bool fullScreen) {
        size_t mark = game_->Mark();
        ASSERT_TRUE(FocusToAnotherWindow(fullScreen, mark));
        if (fullScreen) {
            ASSERT_TRUE(XDo({"windowactivate", "--sync", Id(gameWindow_)}));
            ASSERT_TRUE(PauseEnded(mark));
            ASSERT_TRUE(GameShown());
            mark = game_->Mark();
            ASSERT_TRUE(ClickButton(kMenuPlay));
        } else {
            const Rect play = ButtonRect(kMenuPlay);
            ASSERT_TRUE(MoveTo(play.cx(), play.cy()));
            ASSERT_TRUE(Click());
            ASSERT_TRUE(PauseEnded(mark));
        }
        ASSERT_TRUE(LevelReached("demo_hall", mark));
        ASSERT_TRUE(Until([&] { return NoteShows(); })) << "no tutorial note" << Shot("no_note") << Tail();
        Shot("hall");

        ASSERT_TRUE(MinimiseAndRestore());
        MoveTo(kNoteButton.cx(), kNoteButton.cy());
        ASSERT_TRUE(Click());
        ASSERT_TRUE(Until([&] { return !NoteShows(); })) << "the note stayed" << Shot("note_stayed") << Tail();
        ASSERT_TRUE(HoverEntityAt("hall_clock", 168, 228));  // the clock's face
        Shot("hall_played");
    }

    std::unique_ptr<TestSupport::WindowManager> wm_;
    XErrorHandler previousHandler_ = nullptr;
    Display* x11_ = nullptr;
    Window gameWindow_ = 0;
    Window other_ = 0;
};

// A first start in full screen on a screen of the game's size.
class FullScreenFocusTest : public FocusTest {};

// A player who unticked "Full screen", on a screen larger than the game's picture whose
// display modes include the game's size (Xvfb offers its own size only).
class WindowFocusTest : public FocusTest {
protected:
    WindowFocusTest() : FocusTest("1280x1024x24") {}
    void SetUp() override {
        FocusTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(RunProgram({"xrandr", "--newmode", "1024x768", "65.00", "1024", "1048", "1184", "1344", "768", "771", "777",
                         "806", "-hsync", "-vsync"}) &&
                    RunProgram({"xrandr", "--addmode", "screen", "1024x768"}))
            << "xrandr could not offer the game's size (tools/install-deps.sh installs it)";
        TestSupport::WriteBytes(temp_.File("data") + "/Tamblix/QuarvelWorld/player_1/player_1.xml",
                                "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Profile>\n"
                                "    <attrName title=\"default\" type=\"bool\" value=\"true\" />\n"
                                "    <attrName title=\"nickname\" type=\"string\" value=\"Player\" />\n"
                                "    <attrName title=\"nickname_index\" type=\"int\" value=\"1\" />\n"
                                "    <attrName title=\"options_fullscreen\" type=\"bool\" value=\"false\" />\n"
                                "</Profile>\n");
    }
};

TEST_F(FullScreenFocusTest, TheGameGivenTheFocusBackPlaysOn) {
    Start();
    ASSERT_TRUE(AnswerTheSoundBox());
    EXPECT_EQ(Origin().x, 0) << "not in full screen";
    // The player choice takes the click on its OK: the menu shows for the new player.
    ASSERT_TRUE(ClickButton(kChoiceOk));
    ASSERT_TRUE(HoverButton(kMenuPlay)) << "the player choice stayed";
    Shot("menu");
    PlayOnAfterTheFocusCameBack(true);
}

TEST_F(WindowFocusTest, TheGameGivenTheFocusBackPlaysOn) {
    Start();
    ASSERT_TRUE(AnswerTheSoundBox());
    EXPECT_GT(Origin().x, 0) << "not in a window";
    ASSERT_TRUE(HoverButton(kMenuOptions));
    Shot("menu");
    PlayOnAfterTheFocusCameBack(false);
}

}  // namespace
