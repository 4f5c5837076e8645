// The SDL2 window back end: one SDL window with an OpenGL 3.3 core context. SDL events
// become window events with Windows virtual-key codes; UTF-8 text input becomes one
// character event per code point; Alt+Enter is the full-screen accelerator.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/display/inputscript.h"
#include "platform/messagebox.h"
#include "platform/display/nullwindowsystem.h"
#include "platform/display/windowsystem.h"
#include "platform/display/x11messagebox.h"

namespace Platform {

namespace {

// Windows virtual-key code of an SDL key, 0 when the key has none.
int32_t VirtualKeyOf(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return 112 + (key - SDLK_F1);
    if (key >= SDLK_F13 && key <= SDLK_F24) return 124 + (key - SDLK_F13);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return 97 + (key - SDLK_KP_1);
    switch (key) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_CLEAR: return 12;
    case SDLK_RETURN: case SDLK_KP_ENTER: return 13;
    case SDLK_PAUSE: return 19;
    case SDLK_CAPSLOCK: return 20;
    case SDLK_ESCAPE: return 27;
    case SDLK_SPACE: return 32;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_SELECT: return 41;
    case SDLK_EXECUTE: return 43;
    case SDLK_PRINTSCREEN: return 44;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    case SDLK_HELP: return 47;
    case SDLK_LGUI: return 91;
    case SDLK_RGUI: return 92;
    case SDLK_APPLICATION: return 93;
    case SDLK_SLEEP: return 95;
    case SDLK_KP_0: return 96;
    case SDLK_KP_MULTIPLY: return 106;
    case SDLK_KP_PLUS: return 107;
    case SDLK_KP_MINUS: return 109;
    case SDLK_KP_PERIOD: return 110;
    case SDLK_KP_DIVIDE: return 111;
    case SDLK_NUMLOCKCLEAR: return 144;
    case SDLK_SCROLLLOCK: return 145;
    // Windows reports the generic modifier keys in WM_KEYDOWN.
    case SDLK_LSHIFT: case SDLK_RSHIFT: return 16;
    case SDLK_LCTRL: case SDLK_RCTRL: return 17;
    case SDLK_LALT: case SDLK_RALT: return 18;
    case SDLK_AC_BACK: return 166;
    case SDLK_AC_FORWARD: return 167;
    case SDLK_AC_REFRESH: return 168;
    case SDLK_AC_STOP: return 169;
    case SDLK_AC_SEARCH: return 170;
    case SDLK_AC_BOOKMARKS: return 171;
    case SDLK_AC_HOME: return 172;
    case SDLK_MUTE: return 173;
    case SDLK_VOLUMEDOWN: return 174;
    case SDLK_VOLUMEUP: return 175;
    case SDLK_AUDIONEXT: return 176;
    case SDLK_AUDIOPREV: return 177;
    case SDLK_AUDIOSTOP: return 178;
    case SDLK_AUDIOPLAY: return 179;
    case SDLK_MAIL: return 180;
    case SDLK_MEDIASELECT: return 181;
    case SDLK_CALCULATOR: return 183;
    default: return 0;
    }
}

// Decodes UTF-8 text into one character event per code point; malformed sequences,
// surrogates and values above U+10FFFF are dropped.
void TextToCharacters(const char* text, WindowEventSink& sink) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t code;
        int length;
        if (*p < 0x80) { code = *p; length = 1; }
        else if ((*p & 0xE0) == 0xC0) { code = *p & 0x1F; length = 2; }
        else if ((*p & 0xF0) == 0xE0) { code = *p & 0x0F; length = 3; }
        else if ((*p & 0xF8) == 0xF0) { code = *p & 0x07; length = 4; }
        else { p++; continue; }  // a stray continuation byte
        int i = 1;
        for (; i < length; i++) {
            if ((p[i] & 0xC0) != 0x80) break;
            code = (code << 6) | (p[i] & 0x3F);
        }
        p += i;
        if (i < length || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) continue;
        WindowEvent event;
        event.kind = WindowEvent::Character;
        event.character = code;
        sink.OnWindowEvent(event);
    }
}

// The program's built-in icon, drawn rather than stored: a golden crescent on night blue,
// 32 by 32 (the picture of the splash).
void SetBuiltInIcon(SDL_Window* window) {
    constexpr int kSize = 32;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) return;
    auto* pixels = static_cast<uint8_t*>(icon->pixels);
    for (int y = 0; y < kSize; y++) {
        for (int x = 0; x < kSize; x++) {
            const float dx = x + 0.5f - 16.0f, dy = y + 0.5f - 16.0f;
            const float ex = x + 0.5f - 21.0f, ey = y + 0.5f - 12.0f;
            const bool moon = dx * dx + dy * dy < 12.0f * 12.0f && ex * ex + ey * ey >= 10.0f * 10.0f;
            uint8_t* p = pixels + y * icon->pitch + 4 * x;
            p[0] = moon ? 0xF2 : 0x1A;
            p[1] = moon ? 0xC9 : 0x1E;
            p[2] = moon ? 0x4C : 0x3A;
            p[3] = 0xFF;
        }
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// Makes the game window a child of a foreign window (an X11 window id given by whoever
// embeds the game), at `x`, `y` of its client area. False when the window is not on X11.
bool ReparentToForeignWindow(SDL_Window* window, void* parent, int x, int y) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        std::fprintf(stderr, "SDL window: a parent window needs the X11 video driver; the window opens on its own\n");
        return false;
    }
    ::Display* display = info.info.x11.display;
    const Window child = info.info.x11.window;
    const Window foreign = Window(uintptr_t(parent));
    XReparentWindow(display, child, foreign, x, y);
    // Synchronised, not just flushed: the server has made the change before OpenWindow
    // returns, so whoever asks for the window tree next, on any connection, finds the
    // window inside its parent.
    XSync(display, False);
    Window root = 0, found = 0, *children = nullptr;
    unsigned count = 0;
    const bool queried = XQueryTree(display, child, &root, &found, &children, &count) != 0;
    if (children) XFree(children);
    if (!queried || found != foreign) {
        std::fprintf(stderr, "SDL window: the window did not go into the parent window 0x%lx; it opens on its own\n",
                     static_cast<unsigned long>(foreign));
        return false;
    }
    return true;
}

// The open game window, parent of the boxes the hooks below show; null shows a box on
// its own (before the window opens, after it closes).
SDL_Window* gBoxParent = nullptr;
// Boxes go on screen while no game window is open too (ShowMessageBoxesOnScreen).
bool gBoxesWithoutWindow = false;
// The game window was minimised to step aside for the box being shown.
std::atomic<bool> gSteppedAside{false};

// The X11 window id of the box's parent, 0 for none or off X11.
unsigned long BoxParentOnX11() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (gBoxParent == nullptr || !SDL_GetWindowWMInfo(gBoxParent, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}

// Brings the game window that stepped aside for a box back once the box is answered:
// restored and active again, so the game, which pauses while its window is minimised or
// without the focus, goes on. On X11 the window manager is asked to activate the window
// (_NET_ACTIVE_WINDOW, as a task bar does): SDL's restore goes by the window state it has
// last read from the server, which the box's wait has kept it from reading, and the
// request, sent on the connection that asked for the minimise, reaches the window manager
// after that request even when the box was answered at once.
void ComeBackAfterBox() {
    if (!gSteppedAside.exchange(false) || gBoxParent == nullptr) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(gBoxParent, &info) && info.subsystem == SDL_SYSWM_X11) {
        ::Display* display = info.info.x11.display;
        XEvent activate{};
        activate.xclient.type = ClientMessage;
        activate.xclient.window = info.info.x11.window;
        activate.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        activate.xclient.format = 32;
        activate.xclient.data.l[0] = 1;  // asked by the application
        activate.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &activate);
        XFlush(display);
        return;
    }
    SDL_RestoreWindow(gBoxParent);
    SDL_RaiseWindow(gBoxParent);
}

// On X11 the box is the game's own: SDL's X11 box asks for fonts a server may not have (one
// with only its built-in fonts, a bare Xvfb) and runs in a forked child, which hangs when
// another thread held an Xlib lock at the fork (a fatal error while the main thread pumps
// events); its fallback needs zenity. SDL's box remains for displays without X11.
int AskOnScreen(const char* title, const char* text, uint32_t style) {
    if (RecordMessageBox(title, text)) return RecordedAnswer(style);
    const bool error = (style & kMessageBoxIconStop) != 0;
    const bool question = (style & kMessageBoxYesNo) != 0;
    const int okOrNo = question ? kMessageBoxNo : kMessageBoxOk;
    bool yes = false;
    if (ShowX11MessageBox(title, text, error, BoxParentOnX11(), question, &yes)) return yes ? kMessageBoxYes : okOrNo;
    const Uint32 kind = error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, okOrNo, question ? "No" : "OK"},
        {0, kMessageBoxYes, "Yes"},
    };
    const SDL_MessageBoxData box{kind, gBoxParent, title, text, question ? 2 : 1, buttons, nullptr};
    int answer = okOrNo;
    if (SDL_ShowMessageBox(&box, &answer) != 0) {
        std::fprintf(stderr, "SDL message box: %s\n", SDL_GetError());
        return okOrNo;
    }
    return answer == kMessageBoxYes ? kMessageBoxYes : okOrNo;
}

// The box, after which the game window comes back if it stepped aside for it.
int ShowSdlBox(const char* title, const char* text, uint32_t style) {
    const int answer = AskOnScreen(title, text, style);
    ComeBackAfterBox();
    return answer;
}

bool MinimiseSdlWindow(const char* windowClass) {
    if (gBoxParent == nullptr || std::strcmp(windowClass, "Vantris3::MainWindow") != 0) return false;
    SDL_MinimizeWindow(gBoxParent);
    gSteppedAside = true;
    return true;
}

// Boxes on screen only where someone can close them: a real video driver, and not turned
// off by VANTRIS_NO_MESSAGE_BOX (tests and headless runs set it, since a modal box there
// would wait for ever). Every box goes to standard error in any case. Before SDL's video
// starts, the driver is the one it would choose: none without a display server to reach,
// else the one SDL_VIDEODRIVER names.
bool ShowsBoxesOnScreen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) {
        driver = std::getenv("SDL_VIDEODRIVER");
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        const bool server = (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
        if (!server) return false;
        if (driver == nullptr) driver = "";
    }
    if (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) return false;
    const char* off = std::getenv("VANTRIS_NO_MESSAGE_BOX");
    return off == nullptr || std::strcmp(off, "0") == 0;
}

// Mesa's llvmpipe fills upright rectangles with a faster 8-bit "linear" rasteriser when it
// may, whose rounding differs from its general path by a level here and there and by more
// at blended edges. Its general path keeps a picture the same however the driver splits
// the draws; a choice made in the environment is kept. Set before SDL loads the driver,
// which reads it once.
void KeepDriverRasterisation() { setenv("LP_PERF", "no_rast_linear", 0); }

class SdlWindowSystem : public WindowSystem {
public:
    ~SdlWindowSystem() override {
        CloseWindow();
        if (initialized_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Initialize() override {
        if (initialized_) return true;
        KeepDriverRasterisation();
        // A click on the game's window while another window has the focus gives the focus
        // back and is a click as well, as Windows delivers it: SDL would drop it by default
        // (the first click the player makes after switching back would do nothing). A
        // choice made in the environment is kept.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
            return false;
        }
        initialized_ = true;
        return true;
    }
    bool HasGpu() const override { return true; }

    int32_t GetAdapterCount() override {
        int count = SDL_GetNumVideoDisplays();
        return count > 0 ? count : 1;
    }
    DesktopMode GetDesktopMode(int32_t adapter) override {
        SDL_DisplayMode mode;
        DesktopMode result{1024, 768, 32};
        // The primary screen's size for any adapter; the adapter's own format.
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
            result.width = mode.w;
            result.height = mode.h;
        }
        if (SDL_GetDesktopDisplayMode(adapter, &mode) == 0) result.bitsPerPixel = int32_t(SDL_BITSPERPIXEL(mode.format));
        return result;
    }
    std::vector<DesktopMode> GetDisplayModes(int32_t adapter) override {
        std::vector<DesktopMode> modes;
        int count = SDL_GetNumDisplayModes(adapter);
        for (int i = 0; i < count; i++) {
            SDL_DisplayMode mode;
            if (SDL_GetDisplayMode(adapter, i, &mode) != 0 || mode.w <= 0 || mode.h <= 0) continue;
            modes.push_back({mode.w, mode.h, int32_t(SDL_BITSPERPIXEL(mode.format))});
        }
        // A display that lists no modes (virtual X servers) still offers its desktop.
        if (modes.empty()) modes.push_back(GetDesktopMode(adapter));
        return modes;
    }
    WindowRect GetMonitorRect(int32_t adapter) override {
        SDL_Rect rect;
        if (SDL_GetDisplayBounds(adapter, &rect) != 0) return {0, 0, 1024, 768};
        return {rect.x, rect.y, rect.w, rect.h};
    }
    int32_t GetCaptionHeight() override { return 0; }
    int32_t GetFrameWidth() override { return 0; }
    void GetAdapterNames(int32_t adapter, char* driver, char* description, int size) override {
        const char* name = SDL_GetCurrentVideoDriver();
        std::snprintf(driver, size_t(size), "%s", name ? name : "");
        const char* display = SDL_GetDisplayName(adapter);
        std::snprintf(description, size_t(size), "%s", display ? display : "");
    }

    bool OpenWindow(const char* title, const WindowRect& rect, bool fullScreen, void* parent) override {
        if (window_) return true;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
        if (fullScreen || parent != nullptr) flags |= SDL_WINDOW_BORDERLESS;
        // The window's client area is the rectangle less the frame the window manager adds.
        window_ = SDL_CreateWindow(title, rect.x, rect.y, rect.width, rect.height, flags);
        if (!window_) {
            std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
            return false;
        }
        if (parent != nullptr) ReparentToForeignWindow(window_, parent, rect.x, rect.y);
        SetBuiltInIcon(window_);
        SDL_StartTextInput();
        if (ShowsBoxesOnScreen()) {
            gBoxParent = window_;
            SetMessageBoxHook(&ShowSdlBox);
            SetMinimiseWindowHook(&MinimiseSdlWindow);
        }
        return true;
    }
    void CloseWindow() override {
        DestroyGpuContext();
        if (window_ && gBoxParent == window_) {
            if (!gBoxesWithoutWindow) SetMessageBoxHook(nullptr);
            SetMinimiseWindowHook(nullptr);
            gBoxParent = nullptr;
            gSteppedAside = false;
        }
        if (window_) {
            SDL_DestroyWindow(window_);
            window_ = nullptr;
        }
    }
    bool IsWindowOpen() const override { return window_ != nullptr; }
    void ShowMessageBoxesOnScreen() override {
        if (!ShowsBoxesOnScreen()) return;
        gBoxesWithoutWindow = true;
        SetMessageBoxHook(&ShowSdlBox);
    }
    void* GetNativeWindow() const override { return window_; }
    void SetWindowTitle(const char* title) override {
        if (window_) SDL_SetWindowTitle(window_, title);
    }
    void SetWindowPlacement(const WindowRect& rect, bool fullScreen) override {
        if (!window_) return;
        SDL_SetWindowBordered(window_, fullScreen ? SDL_FALSE : SDL_TRUE);
        SDL_SetWindowSize(window_, rect.width, rect.height);
        SDL_SetWindowPosition(window_, rect.x, rect.y);
    }
    void HideWindow() override {
        if (window_) SDL_HideWindow(window_);
    }
    void MinimizeWindow() override {
        if (window_) SDL_MinimizeWindow(window_);
    }
    void RestoreWindow() override {
        if (window_) SDL_RestoreWindow(window_);
    }
    // SDL takes in every event the server has sent before it hands on the first of them.
    bool HasInputFocus() const override {
        return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
    }
    bool GetClientSize(int32_t& width, int32_t& height) const override {
        if (!window_) return false;
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        width = w;
        height = h;
        return true;
    }
    void SetSystemCursor(int32_t shape) override {
        if (shape == 0) {
            SDL_ShowCursor(SDL_DISABLE);
            return;
        }
        SDL_SystemCursor id = shape == 2 ? SDL_SYSTEM_CURSOR_HAND : SDL_SYSTEM_CURSOR_ARROW;
        if (!cursors_[id]) cursors_[id] = SDL_CreateSystemCursor(id);
        if (cursors_[id]) SDL_SetCursor(cursors_[id]);
        SDL_ShowCursor(SDL_ENABLE);
    }

    void PumpEvents(WindowEventSink& sink) override {
        SDL_Event e;
        while (window_ && SDL_PollEvent(&e)) Translate(e, sink);
        if (window_) PumpInputScript(sink);
    }

    void ReadRelativeMouseMotion(int32_t& dx, int32_t& dy) override {
        int x = 0, y = 0;
        SDL_GetRelativeMouseState(&x, &y);
        dx = x;
        dy = y;
    }

    bool CreateGpuContext(bool verticalSync) override {
        if (!window_) return false;
        if (!context_) {
            context_ = SDL_GL_CreateContext(window_);
            if (!context_) {
                std::fprintf(stderr, "SDL_GL_CreateContext: %s\n", SDL_GetError());
                return false;
            }
        }
        SDL_GL_MakeCurrent(window_, context_);
        SDL_GL_SetSwapInterval(verticalSync ? 1 : 0);
        return true;
    }
    void DestroyGpuContext() override {
        if (context_) {
            SDL_GL_DeleteContext(context_);
            context_ = nullptr;
        }
    }
    void SwapBuffers() override {
        if (window_) SDL_GL_SwapWindow(window_);
    }
    void GetDrawableSize(int32_t& width, int32_t& height) const override {
        int w = 0, h = 0;
        if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
        width = w;
        height = h;
    }

private:
    void Translate(const SDL_Event& e, WindowEventSink& sink) {
        WindowEvent event;
        switch (e.type) {
        case SDL_QUIT:
            event.kind = WindowEvent::CloseRequested;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE: event.kind = WindowEvent::CloseRequested; break;
            case SDL_WINDOWEVENT_MINIMIZED: event.kind = WindowEvent::Minimized; break;
            case SDL_WINDOWEVENT_MAXIMIZED: event.kind = WindowEvent::Maximized; break;
            case SDL_WINDOWEVENT_RESTORED: event.kind = WindowEvent::Restored; break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: event.kind = WindowEvent::FocusGained; break;
            case SDL_WINDOWEVENT_FOCUS_LOST: event.kind = WindowEvent::FocusLost; break;
            case SDL_WINDOWEVENT_EXPOSED: event.kind = WindowEvent::Paint; break;
            case SDL_WINDOWEVENT_ENTER: event.kind = WindowEvent::SetCursor; event.inClient = true; break;
            case SDL_WINDOWEVENT_LEAVE: event.kind = WindowEvent::SetCursor; event.inClient = false; break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                event.kind = WindowEvent::Resized;
                event.x = e.window.data1;
                event.y = e.window.data2;
                break;
            default: return;
            }
            if (event.kind == WindowEvent::SetCursor) inClient_ = event.inClient;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
                // The accelerator takes Alt+Enter; the key itself is not reported.
                if (e.type == SDL_KEYDOWN && !e.key.repeat) {
                    event.kind = WindowEvent::ToggleFullscreen;
                    break;
                }
                return;
            }
            event.kind = e.type == SDL_KEYDOWN ? WindowEvent::KeyDown : WindowEvent::KeyUp;
            event.virtualKey = VirtualKeyOf(e.key.keysym.sym);
            if (event.virtualKey == 0) return;
            sink.OnWindowEvent(event);
            // Keys that Windows turns into control characters (WM_CHAR) without text input.
            if (e.type == SDL_KEYDOWN) {
                uint8_t control = 0;
                if (e.key.keysym.sym == SDLK_BACKSPACE) control = 8;
                else if (e.key.keysym.sym == SDLK_TAB) control = 9;
                else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) control = 13;
                else if (e.key.keysym.sym == SDLK_ESCAPE) control = 27;
                if (control) {
                    WindowEvent character;
                    character.kind = WindowEvent::Character;
                    character.character = control;
                    sink.OnWindowEvent(character);
                }
            }
            return;
        case SDL_TEXTINPUT:
            TextToCharacters(e.text.text, sink);
            return;
        case SDL_MOUSEMOTION:
            event.kind = WindowEvent::MouseMove;
            event.x = e.motion.x;
            event.y = e.motion.y;
            event.inClient = inClient_;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) event.button = 0;
            else if (e.button.button == SDL_BUTTON_RIGHT) event.button = 1;
            else if (e.button.button == SDL_BUTTON_MIDDLE) event.button = 2;
            else return;
            if (e.type == SDL_MOUSEBUTTONUP) event.kind = WindowEvent::MouseButtonUp;
            else if (e.button.clicks == 2) event.kind = WindowEvent::MouseButtonDoubleClick;
            else event.kind = WindowEvent::MouseButtonDown;
            event.x = e.button.x;
            event.y = e.button.y;
            break;
        case SDL_MOUSEWHEEL:
            // A horizontal scroll (tilt wheel, touchpad swipe) has no vertical part: it is
            // no wheel turn either way.
            if (e.wheel.y == 0) return;
            event.kind = WindowEvent::MouseWheel;
            // One notch is 120, as Windows counts it.
            event.wheelDelta = (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y) * 120;
            break;
        default:
            return;
        }
        sink.OnWindowEvent(event);
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    SDL_Cursor* cursors_[SDL_NUM_SYSTEM_CURSORS] = {};
    bool initialized_ = false;
    bool inClient_ = true;
};

std::unique_ptr<WindowSystem>& CurrentSystem() {
    static std::unique_ptr<WindowSystem> system;
    return system;
}

}  // namespace

std::unique_ptr<WindowSystem> CreateSdlWindowSystem() { return std::make_unique<SdlWindowSystem>(); }

std::unique_ptr<WindowSystem> CreateNullWindowSystem() { return std::make_unique<NullWindowSystem>(); }

WindowSystem* GetWindowSystem() {
    std::unique_ptr<WindowSystem>& system = CurrentSystem();
    if (!system) {
        const char* choice = std::getenv("VANTRIS_DISPLAY");
        if (choice && std::strcmp(choice, "null") == 0) system = CreateNullWindowSystem();
        else system = CreateSdlWindowSystem();
    }
    return system.get();
}

void SetWindowSystem(std::unique_ptr<WindowSystem> system) { CurrentSystem() = std::move(system); }

}  // namespace Platform
