// Message boxes on screen before the game has a window: on an X server with nothing but
// its built-in fonts (a bare Xvfb) a box still appears, shows its text and closes with
// Return. A question box answers Yes only by its Yes button (or Y); nobody to answer it, or
// the recording back end, answers No unless the recording is told otherwise. Under a window
// manager the game window steps aside for a box and comes back once it is answered.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

// After gtest: Xlib defines macros (None, Bool, ...) that gtest's own names would meet.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "platform/display/windowsystem.h"
#include "platform/messagebox.h"
#include "tests/integration/windowmanager.h"
#include "tests/integration/xserver.h"
#include "tests/support/tempdir.h"

namespace {

using TestSupport::WindowState;

// Sets an environment variable (or removes it, for null) for the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        hadOld_ = old != nullptr;
        if (hadOld_) old_ = old;
        if (value) setenv(name, value, 1); else unsetenv(name);
    }
    ~ScopedEnv() {
        if (hadOld_) setenv(name_, old_.c_str(), 1); else unsetenv(name_);
    }

private:
    const char* name_;
    bool hadOld_ = false;
    std::string old_;
};

// The viewable window with this title under `under` (the root: a window manager puts each
// top-level window into a frame of its own), 0 when there is none.
::Window FindWindowTitled(::Display* x, const char* title, ::Window under = 0) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    if (!XQueryTree(x, under ? under : DefaultRootWindow(x), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && found == 0; i++) {
        char* name = nullptr;
        XWindowAttributes attributes;
        if (XGetWindowAttributes(x, children[i], &attributes) && attributes.map_state == IsViewable) {
            if (XFetchName(x, children[i], &name) && std::strcmp(name, title) == 0) found = children[i];
            else found = FindWindowTitled(x, title, children[i]);
        }
        if (name) XFree(name);
    }
    if (children) XFree(children);
    return found;
}

// Waits for the box of this title while the call that shows it has not returned.
::Window WaitForBox(::Display* x, const char* title, std::future<int>& shown) {
    ::Window box = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (box == 0 && std::chrono::steady_clock::now() < deadline &&
           shown.wait_for(std::chrono::milliseconds(50)) == std::future_status::timeout) {
        box = FindWindowTitled(x, title);
    }
    return box;
}

// Return, as the player closes the box with the keyboard.
void PressReturn(::Display* x, ::Window box) {
    XEvent key{};
    key.xkey.type = KeyPress;
    key.xkey.display = x;
    key.xkey.window = box;
    key.xkey.root = DefaultRootWindow(x);
    key.xkey.same_screen = True;
    key.xkey.keycode = XKeysymToKeycode(x, XK_Return);
    XSendEvent(x, box, True, KeyPressMask, &key);
    XFlush(x);
}

// A left click at (x, y) of the box, as the player's.
void ClickAt(::Display* x, ::Window box, int px, int py) {
    for (const int type : {ButtonPress, ButtonRelease}) {
        XEvent click{};
        click.xbutton.type = type;
        click.xbutton.display = x;
        click.xbutton.window = box;
        click.xbutton.root = DefaultRootWindow(x);
        click.xbutton.same_screen = True;
        click.xbutton.button = Button1;
        click.xbutton.x = px;
        click.xbutton.y = py;
        XSendEvent(x, box, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &click);
    }
    XFlush(x);
}

// A server of its own, the game's window layer over it with boxes shown on screen (neither
// suppressed nor recorded), and no window yet: as the game is at start.
class MessageBoxOnScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
        display_.emplace("DISPLAY", server.Display().c_str());
        system_ = Platform::CreateSdlWindowSystem();
        system_->ShowMessageBoxesOnScreen();
    }
    void TearDown() override { Platform::SetMessageBoxHook(nullptr); }

    TestSupport::XServer server;

private:
    std::optional<ScopedEnv> display_;
    ScopedEnv driver_{"SDL_VIDEODRIVER", "x11"};
    ScopedEnv boxesOn_{"VANTRIS_NO_MESSAGE_BOX", nullptr};
    ScopedEnv notRecorded_{"VANTRIS_RECORD_MESSAGE_BOXES", nullptr};
    std::unique_ptr<Platform::WindowSystem> system_;
};

TEST_F(MessageBoxOnScreenTest, ShowsBeforeAnyWindowOnAServerWithBuiltInFontsOnly) {
    const char* title = "Quarvel World";
    std::future<int> shown = std::async(std::launch::async, [title] {
        return Platform::ShowMessageBox(title, "The game already running!", Platform::kMessageBoxFatalStyle);
    });

    ::Display* x = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(x, nullptr);
    const ::Window box = WaitForBox(x, title, shown);
    ASSERT_NE(box, 0u) << "no box appeared";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);

    // Drawn: once exposed, the box shows more than its background (text, sign, button).
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(x, box, &attributes));
    EXPECT_GT(attributes.width, 100);
    EXPECT_GT(attributes.height, 40);
    std::set<unsigned long> colours;
    while (colours.size() < 3 && std::chrono::steady_clock::now() < deadline) {
        colours.clear();
        XImage* image = XGetImage(x, box, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes,
                                  ZPixmap);
        if (image == nullptr) break;  // not an ASSERT: the box would stay open and the call never return
        for (int py = 0; py < attributes.height; py += 2)
            for (int px = 0; px < attributes.width; px += 2) colours.insert(XGetPixel(image, px, py));
        XDestroyImage(image);
        if (colours.size() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_GE(colours.size(), 3u);

    // Return closes it, and the call returns OK.
    PressReturn(x, box);
    ASSERT_EQ(shown.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the box did not close";
    EXPECT_EQ(shown.get(), Platform::kMessageBoxOk);
    XCloseDisplay(x);
}

// A report of thousands of lines would make a box taller than the screen (and than X11's
// 16-bit sizes): the box keeps to the screen, its button on it.
TEST_F(MessageBoxOnScreenTest, ALongReportKeepsTheBoxOnTheScreen) {

    std::string report;
    for (int i = 1; i <= 6000; i++) report += "line " + std::to_string(i) + " of the report\n";
    const char* title = "A long report";
    std::future<int> shown = std::async(std::launch::async, [title, &report] {
        return Platform::ShowMessageBox(title, report.c_str(), Platform::kMessageBoxFatalStyle);
    });
    ::Display* x = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(x, nullptr);
    const ::Window box = WaitForBox(x, title, shown);
    ASSERT_NE(box, 0u) << "no box appeared";
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(x, box, &attributes));
    const int screenHeight = DisplayHeight(x, DefaultScreen(x));
    EXPECT_GT(attributes.height, screenHeight / 2);
    EXPECT_LE(attributes.y + attributes.height, screenHeight);
    PressReturn(x, box);
    ASSERT_EQ(shown.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the box did not close";
    EXPECT_EQ(shown.get(), Platform::kMessageBoxOk);
    XCloseDisplay(x);
}

// The question's two buttons sit side by side, centred under the text (80 by 26 pixels,
// 16 apart and 16 above the box's lower edge): a click on Yes answers Yes; a click on No,
// Return and Escape answer No.
TEST_F(MessageBoxOnScreenTest, AQuestionIsAnsweredYesOnlyByItsYesButton) {
    enum class Act { ClickYes, ClickNo, Return };
    const struct {
        const char* name;
        Act act;
        int answer;
    } cases[] = {{"Yes", Act::ClickYes, Platform::kMessageBoxYes},
                 {"No", Act::ClickNo, Platform::kMessageBoxNo},
                 {"Return", Act::Return, Platform::kMessageBoxNo}};
    ::Display* x = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(x, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const char* title = "Leave?";
        std::future<int> shown = std::async(std::launch::async, [title] {
            return Platform::ShowMessageBox(title, "Leave the game without saving?", Platform::kMessageBoxYesNo);
        });
        const ::Window box = WaitForBox(x, title, shown);
        ASSERT_NE(box, 0u) << "no box appeared";
        XWindowAttributes attributes;
        ASSERT_TRUE(XGetWindowAttributes(x, box, &attributes));
        const int left = (attributes.width - (2 * 80 + 16)) / 2;
        const int middle = attributes.height - 16 - 13;
        if (c.act == Act::ClickYes) ClickAt(x, box, left + 40, middle);
        if (c.act == Act::ClickNo) ClickAt(x, box, left + 80 + 16 + 40, middle);
        if (c.act == Act::Return) PressReturn(x, box);
        ASSERT_EQ(shown.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the box did not close";
        EXPECT_EQ(shown.get(), c.answer);
    }
    XCloseDisplay(x);
}

// Without a box on screen nobody can answer: No, the answer that changes nothing. Recorded,
// a question gets the answer VANTRIS_RECORD_ANSWER names, written after it.
TEST(MessageBoxQuestionTest, UnshownQuestionsAreAnsweredNoAndRecordedOnesAsTold) {
    Platform::SetMessageBoxHook(nullptr);
    EXPECT_EQ(Platform::ShowMessageBox("Leave?", "Leave the game?", Platform::kMessageBoxYesNo), Platform::kMessageBoxNo);
    EXPECT_EQ(Platform::ShowMessageBox("Told", "Something happened.", 0), Platform::kMessageBoxOk);

    TestSupport::TempDir temp;
    const std::string record = temp.File("boxes.txt");
    ScopedEnv recorded("VANTRIS_RECORD_MESSAGE_BOXES", record.c_str());
    const struct {
        const char* told;
        int answer;
        const char* line;
    } cases[] = {{nullptr, Platform::kMessageBoxNo, "answered: No"},
                 {"no", Platform::kMessageBoxNo, "answered: No"},
                 {"yes", Platform::kMessageBoxYes, "answered: Yes"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told ? c.told : "(unset)");
        ScopedEnv answer("VANTRIS_RECORD_ANSWER", c.told);
        std::remove(record.c_str());
        ASSERT_TRUE(Platform::RecordMessageBox("Leave?", "Leave the game?"));
        EXPECT_EQ(Platform::RecordedAnswer(Platform::kMessageBoxYesNo), c.answer);
        EXPECT_EQ(Platform::RecordedAnswer(0), Platform::kMessageBoxOk);
        std::string text;
        if (FILE* in = std::fopen(record.c_str(), "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof(buffer), in)) text += buffer;
            std::fclose(in);
        }
        EXPECT_EQ(text, std::string("[Leave?]\nLeave the game?\n") + c.line + "\n");
    }
}

class IgnoredEvents : public Platform::WindowEventSink {
public:
    void OnWindowEvent(const Platform::WindowEvent&) override {}
};

// Under a window manager (openbox) the game window steps aside (is minimised) for a box and
// comes back, restored and with the focus, once the box is answered: the game pauses while
// its window is minimised or without the focus. In a window and in full screen.
TEST(MessageBoxStepAsideTest, TheGameWindowComesBackWhenTheBoxIsAnswered) {
    TestSupport::XServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    TestSupport::TempDir temp;
    TestSupport::WindowManager manager(server.Display(), temp.Path().string());
    ASSERT_TRUE(manager.IsReady()) << "openbox did not start";
    ScopedEnv display("DISPLAY", server.Display().c_str());
    ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    ScopedEnv boxesOn("VANTRIS_NO_MESSAGE_BOX", nullptr);
    ::Display* x = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(x, nullptr);
    ScopedEnv notRecorded("VANTRIS_RECORD_MESSAGE_BOXES", nullptr);
    for (const bool fullScreen : {false, true}) {
        SCOPED_TRACE(fullScreen ? "full screen" : "window");
        std::unique_ptr<Platform::WindowSystem> system = Platform::CreateSdlWindowSystem();
        ASSERT_TRUE(system->Initialize());
        ASSERT_TRUE(system->OpenWindow("Thistlemire", {64, 64, 640, 480}, fullScreen, nullptr));
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(static_cast<SDL_Window*>(system->GetNativeWindow()), &info));
        const ::Window game = info.info.x11.window;
        IgnoredEvents sink;
        const auto pumpUntil = [&](const std::function<bool()>& done) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!done() && std::chrono::steady_clock::now() < deadline) {
                system->PumpEvents(sink);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            return done();
        };
        ASSERT_TRUE(pumpUntil([&] { return system->HasInputFocus(); })) << "the new window never had the focus";

        // The player answers the box once the game window has stepped aside for it; the box
        // is closed in any case, or the call showing it would never return.
        std::future<bool> steppedAside = std::async(std::launch::async, [&server, game] {
            ::Display* own = XOpenDisplay(server.Display().c_str());
            if (own == nullptr) return false;
            ::Window box = 0;
            bool iconic = false;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while ((box == 0 || !iconic) && std::chrono::steady_clock::now() < deadline) {
                if (box == 0) box = FindWindowTitled(own, "VANTRIS3 MESSAGE");
                iconic = WindowState(own, game) == IconicState;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (box != 0) PressReturn(own, box);
            XCloseDisplay(own);
            return iconic;
        });
        Platform::MinimiseWindow("Vantris3::MainWindow");
        EXPECT_EQ(Platform::ShowMessageBox("VANTRIS3 MESSAGE", "Sound card is not available!",
                                           Platform::kMessageBoxFatalStyle),
                  Platform::kMessageBoxOk);
        EXPECT_TRUE(steppedAside.get()) << "the window was not minimised while the box was up";
        EXPECT_TRUE(pumpUntil([&] { return system->HasInputFocus() && WindowState(x, game) == NormalState; }))
            << "the window did not come back (state " << WindowState(x, game) << ")";
        system->CloseWindow();
    }
    XCloseDisplay(x);
}

}  // namespace
