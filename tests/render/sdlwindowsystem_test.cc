// The SDL2 window layer on SDL's offscreen driver: SDL events become window events with
// Windows virtual keys, UTF-8 text becomes Unicode characters, Alt+Enter
// is the full-screen accelerator, and the window and its OpenGL context open and close.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

// After gtest: Xlib defines macros (None, Bool, ...) that gtest's own names would meet.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/messagebox.h"
#include "platform/display/windowsystem.h"

namespace {

using Platform::WindowEvent;

class Collector : public Platform::WindowEventSink {
public:
    void OnWindowEvent(const WindowEvent& event) override { events.push_back(event); }
    std::vector<WindowEvent> events;
};

class SdlWindowSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        system = Platform::CreateSdlWindowSystem();
        ASSERT_TRUE(system->Initialize());
        ASSERT_TRUE(system->OpenWindow("test", {0, 0, 1024, 768}, false, nullptr));
        Collector drain;
        system->PumpEvents(drain);  // the window's own start-up events
    }
    void TearDown() override { system.reset(); }
    void PushKey(SDL_Keycode key, uint16_t mod = KMOD_NONE, bool down = true) {
        SDL_Event e;
        std::memset(&e, 0, sizeof(e));
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    void PushText(const char* text) {
        SDL_Event e;
        std::memset(&e, 0, sizeof(e));
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
        SDL_PushEvent(&e);
    }
    std::vector<WindowEvent> Pump() {
        Collector collector;
        system->PumpEvents(collector);
        return collector.events;
    }

    std::unique_ptr<Platform::WindowSystem> system;
};

TEST_F(SdlWindowSystemTest, KeysBecomeVirtualKeys) {
    const struct {
        SDL_Keycode key;
        int32_t vk;
    } cases[] = {{SDLK_a, 'A'},         {SDLK_z, 'Z'},       {SDLK_0, '0'},        {SDLK_F1, 112},
                 {SDLK_F24, 135},       {SDLK_KP_MINUS, 109}, {SDLK_KP_PLUS, 107}, {SDLK_KP_0, 96},
                 {SDLK_KP_9, 105},      {SDLK_LEFT, 37},     {SDLK_DOWN, 40},      {SDLK_SPACE, 32},
                 {SDLK_ESCAPE, 27},     {SDLK_LSHIFT, 16},   {SDLK_RCTRL, 17},     {SDLK_DELETE, 46}};
    for (const auto& c : cases) {
        PushKey(c.key, KMOD_NONE, false);
        std::vector<WindowEvent> events = Pump();
        ASSERT_EQ(events.size(), 1u) << c.key;
        EXPECT_EQ(events[0].kind, WindowEvent::KeyUp);
        EXPECT_EQ(events[0].virtualKey, c.vk) << c.key;
    }
    // A key without a virtual key is not reported.
    PushKey(SDLK_F24 + 1000, KMOD_NONE, false);
    EXPECT_TRUE(Pump().empty());
}

TEST_F(SdlWindowSystemTest, TextBecomesLatin1AndAltEnterToggles) {
    // Every typed character arrives as its code point; broken UTF-8 is skipped.
    const struct {
        const char* text;
        std::vector<uint32_t> codes;
    } texts[] = {
        {"a\xC3\xA9\xE2\x82\xAC\xC3\xBF", {'a', 0xE9, 0x20AC, 0xFF}},  // a, e acute, euro sign, y diaeresis
        {"\xD0\x96\xF0\x9F\x98\x80", {0x416, 0x1F600}},                   // Cyrillic Zhe, an emoji
        {"\x80x\xC3y\xED\xA0\x80", {'x', 'y'}},  // stray continuation, cut sequence, surrogate
    };
    std::vector<WindowEvent> events;
    for (const auto& t : texts) {
        PushText(t.text);
        events = Pump();
        std::vector<uint32_t> codes;
        for (const WindowEvent& event : events) {
            EXPECT_EQ(event.kind, WindowEvent::Character);
            codes.push_back(event.character);
        }
        EXPECT_EQ(codes, t.codes) << t.text;
    }

    PushKey(SDLK_RETURN, KMOD_LALT);
    PushKey(SDLK_RETURN, KMOD_LALT, false);
    events = Pump();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, WindowEvent::ToggleFullscreen);

    // Enter alone is a key and, as Windows sends it, the character 13.
    PushKey(SDLK_RETURN);
    events = Pump();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].virtualKey, 13);
    EXPECT_EQ(events[1].kind, WindowEvent::Character);
    EXPECT_EQ(events[1].character, 13);
}

TEST_F(SdlWindowSystemTest, MouseWheelAndDoubleClick) {
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.clicks = 2;
    e.button.x = 10;
    e.button.y = 20;
    SDL_PushEvent(&e);
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -1;
    SDL_PushEvent(&e);
    // A horizontal scroll (tilt wheel, touchpad swipe) is no wheel turn: no event.
    e.wheel.y = 0;
    e.wheel.x = 1;
    SDL_PushEvent(&e);
    e.wheel.x = -1;
    SDL_PushEvent(&e);
    std::vector<WindowEvent> events = Pump();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, WindowEvent::MouseButtonDoubleClick);
    EXPECT_EQ(events[0].button, 1);
    EXPECT_EQ(events[0].y, 20);
    EXPECT_EQ(events[1].wheelDelta, -120);
}

TEST_F(SdlWindowSystemTest, GpuContextOnTheWindow) {
    ASSERT_TRUE(system->CreateGpuContext(false));
    int32_t w = 0, h = 0;
    system->GetDrawableSize(w, h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    EXPECT_NE(system->GetNativeWindow(), nullptr);
    system->CloseWindow();
    EXPECT_FALSE(system->IsWindowOpen());
    EXPECT_FALSE(system->GetClientSize(w, h));
}

}  // namespace

// Opens the window layer on X11. The shared Xvfb of a parallel test run may refuse a
// connection for a moment, so the connection is tried a few times.
bool InitializeOnX11(Platform::WindowSystem& system) {
    for (int attempt = 0; attempt < 20; attempt++) {
        if (system.Initialize()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Boxes go on screen only with a real video driver and unless turned off: the offscreen
// driver and VANTRIS_NO_MESSAGE_BOX leave them on standard error alone.
TEST(SdlMessageBoxTest, HooksOnlyWhereABoxCanBeClosed) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "needs an X server (the test command runs Xvfb)";
    struct Case { const char* driver; const char* off; bool hooked; } cases[] = {
        {"offscreen", nullptr, false},
        {"x11", "1", false},
        {"x11", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.driver) + (c.off ? " off" : ""));
        setenv("SDL_VIDEODRIVER", c.driver, 1);
        if (c.off) setenv("VANTRIS_NO_MESSAGE_BOX", c.off, 1); else unsetenv("VANTRIS_NO_MESSAGE_BOX");
        std::unique_ptr<Platform::WindowSystem> system = Platform::CreateSdlWindowSystem();
        ASSERT_TRUE(InitializeOnX11(*system));
        ASSERT_TRUE(system->OpenWindow("test", {0, 0, 320, 240}, false, nullptr));
        // The minimise hook comes and goes with the box hook; minimising is harmless here.
        EXPECT_EQ(Platform::MinimiseWindow("Vantris3::MainWindow"), c.hooked);
        system->CloseWindow();
        EXPECT_FALSE(Platform::MinimiseWindow("Vantris3::MainWindow"));
    }
    setenv("VANTRIS_NO_MESSAGE_BOX", "1", 1);
}

// A parent window given by whoever embeds the game (an X11 window id): the game window is
// created as its child.
TEST(SdlChildWindowTest, OpensInsideAForeignParent) {
    const char* displayName = std::getenv("DISPLAY");
    if (displayName == nullptr || *displayName == '\0') GTEST_SKIP() << "needs an X server (the test command runs Xvfb)";
    ::Display* x = nullptr;
    for (int attempt = 0; attempt < 20 && x == nullptr; attempt++) {
        x = XOpenDisplay(nullptr);
        if (x == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_NE(x, nullptr);
    const ::Window parent = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 640, 480, 0, 0, 0);
    XMapWindow(x, parent);
    XSync(x, False);

    setenv("SDL_VIDEODRIVER", "x11", 1);
    std::unique_ptr<Platform::WindowSystem> system = Platform::CreateSdlWindowSystem();
    ASSERT_TRUE(InitializeOnX11(*system));
    ASSERT_TRUE(system->OpenWindow("child", {10, 20, 320, 240}, false, reinterpret_cast<void*>(uintptr_t(parent))));
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(static_cast<SDL_Window*>(system->GetNativeWindow()), &info));
    ::Window root = 0, found = 0, *children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(x, info.info.x11.window, &root, &found, &children, &count));
    if (children) XFree(children);
    EXPECT_EQ(found, parent);
    system->CloseWindow();
    system.reset();
    XDestroyWindow(x, parent);
    XCloseDisplay(x);
}

