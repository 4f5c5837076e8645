/*
 * A singleton Win32 display device that opens its window through the platform window system, pumps
 * that system's events through sink_ and routes each WindowEvent in Dispatch to an On* handler,
 * most of which forward one DisplayEvent and several of which count repaintRequests_. window_
 * marks a live window: null before OpenWindow, after CloseWindow and after a close request, and
 * both pumping and dispatch check it first. Mouse positions are mapped from client pixels back
 * into a 1024x768 virtual screen, and virtual keys become Input::Key codes through fixed ranges.
 */
#include "render/display/win32displaydevice.h"

#include "foundation/core/debug.h"
#include "platform/display/picturefit.h"

VANTRIS_IMPLEMENT_CLASS(Win32::Win32DisplayDevice, "W32D", Base::DisplayDeviceBase)
VANTRIS_IMPLEMENT_SINGLETON(Win32::Win32DisplayDevice)

namespace Win32 {

using CoreGraphics::DisplayEvent;
using Platform::WindowEvent;

// window_ starts null, so pumping and dispatch do nothing until OpenWindow succeeds.
Win32DisplayDevice::Win32DisplayDevice()
    : window_(nullptr), windowedStyle_(kWindowedStyle), fullScreenStyle_(kFullScreenStyle), childStyle_(kChildStyle),
      cursorInClient_(false), lastMousePixel_(0.0f, 0.0f), sink_(this) {
    VANTRIS_CONSTRUCT_SINGLETON
}

Win32DisplayDevice::~Win32DisplayDevice() {
    if (isOpen_) Close();
    VANTRIS_DESTRUCT_SINGLETON
}

Platform::WindowSystem* Win32DisplayDevice::GetWindowSystem() const { return Platform::GetWindowSystem(); }

// The window opens only after the base device has opened; if the base fails, no window is
// attempted.
bool Win32DisplayDevice::Open() {
    if (!DisplayDeviceBase::Open()) return false;
    return OpenWindow();
}

void Win32DisplayDevice::Close() {
    CloseWindow();
    DisplayDeviceBase::Close();
}

// Opens a window at displayMode_'s rect, records the native handle, then copies the full-screen
// and windowed-allowed flags into displayMode_; any failed step returns false before window_ is
// set.
bool Win32DisplayDevice::OpenWindow() {
    Platform::WindowSystem* system = GetWindowSystem();
    if (!system->Initialize()) return false;
    const CoreGraphics::DisplayMode rect = ComputeWindowRect();
    Platform::WindowRect placement{rect.GetXPos(), rect.GetYPos(), int32_t(rect.GetWidth()), int32_t(rect.GetHeight())};
    // A window with a parent is never opened full screen, whatever fullScreen_ says.
    if (!system->OpenWindow(windowTitle_.AsCharPtr(), placement, fullScreen_ && !parentWindow_, parentWindow_))
        return false;
    window_ = system->GetNativeWindow();
    displayMode_.SetFullscreen(fullScreen_);
    displayMode_.SetWindowedAllowed(windowedAllowed_);
    if (parentWindow_) {
        displayMode_.SetXPos(rect.GetXPos());
        displayMode_.SetYPos(rect.GetYPos());
        displayMode_.SetWidth(rect.GetWidth());
        displayMode_.SetHeight(rect.GetHeight());
    }
    return true;
}

void Win32DisplayDevice::CloseWindow() {
    // With window_ null afterwards, ProcessWindowMessages and Dispatch return at once.
    GetWindowSystem()->CloseWindow();
    window_ = nullptr;
}

CoreGraphics::DisplayMode Win32DisplayDevice::ComputeWindowRect() { return displayMode_; }

void Win32DisplayDevice::ProcessWindowMessages() {
    if (!window_) return;
    GetWindowSystem()->PumpEvents(sink_);
}

// Each window event goes to one On* handler; key, character, resize and mouse events carry their
// payload fields along.
void Win32DisplayDevice::Dispatch(const WindowEvent& event) {
    // A close request takes the window away; events still queued behind it are dropped.
    if (!window_) return;
    switch (event.kind) {
    case WindowEvent::Minimized: OnMinimized(); break;
    case WindowEvent::Maximized: OnMaximized(); break;
    case WindowEvent::Restored: OnRestored(); break;
    case WindowEvent::FocusGained: OnSetFocus(); break;
    case WindowEvent::FocusLost: OnKillFocus(); break;
    case WindowEvent::Paint: OnPaint(); break;
    case WindowEvent::CloseRequested:
        OnCloseRequested();
        // The window no longer exists for the game: hidden, never pumped or presented again.
        // Its GPU context stays until the device closes, so frames still draw safely.
        GetWindowSystem()->HideWindow();
        window_ = nullptr;
        break;
    case WindowEvent::SetCursor:
        // Stored before OnSetCursor so the event it sends carries this in-client state.
        cursorInClient_ = event.inClient;
        OnSetCursor();
        break;
    case WindowEvent::KeyDown: OnKeyDown(event.virtualKey); break;
    case WindowEvent::KeyUp: OnKeyUp(event.virtualKey); break;
    case WindowEvent::Character: OnChar(event.character); break;
    case WindowEvent::ToggleFullscreen: OnToggleFullscreen(); break;
    case WindowEvent::Resized: OnResized(event.x, event.y); break;
    case WindowEvent::MouseMove:
        // The window layer tells with each move whether the pointer is inside; a window
        // opened under the pointer may never report it entering.
        cursorInClient_ = event.inClient;
        OnMouseMove(event.x, event.y);
        break;
    case WindowEvent::MouseButtonDown:
    case WindowEvent::MouseButtonUp:
    // The three button kinds share one handler, which picks the DisplayEvent kind from event.kind.
    case WindowEvent::MouseButtonDoubleClick: OnMouseButton(event.kind, event.button, event.x, event.y); break;
    case WindowEvent::MouseWheel: OnMouseWheel(event.wheelDelta); break;
    }
}

// A minimise counts no repaint, unlike restore, maximise, paint, focus gain and resize.
void Win32DisplayDevice::OnMinimized() { NotifyEventHandlers(DisplayEvent(DisplayEvent::DisplayMinimized)); }

void Win32DisplayDevice::OnRestored() {
    repaintRequests_++;
    NotifyEventHandlers(DisplayEvent(DisplayEvent::DisplayRestored));
    Print("Restored");
}

void Win32DisplayDevice::OnMaximized() {
    repaintRequests_++;
    NotifyEventHandlers(DisplayEvent(DisplayEvent::DisplayMaximized));
}

void Win32DisplayDevice::OnSetCursor() {
    DisplayEvent event(DisplayEvent::SetCursor);
    event.SetFlag(cursorInClient_);
    NotifyEventHandlers(event);
}

void Win32DisplayDevice::OnPaint() {
    repaintRequests_++;
    NotifyEventHandlers(DisplayEvent(DisplayEvent::Paint));
}

void Win32DisplayDevice::OnSetFocus() {
    repaintRequests_++;
    NotifyEventHandlers(DisplayEvent(DisplayEvent::SetFocus));
    // Runs after the handlers hear of the focus, undoing OnKillFocus's minimise for a full-screen
    // window.
    RestoreFullscreenPlacement();
}

void Win32DisplayDevice::OnKillFocus() {
    // In full screen the window steps aside for the window that took the focus. A loss read
    // after the focus has come back (a box that held the main thread while the focus went to
    // it and back) is past: minimising then would hide the window that has the focus.
    if (fullScreen_ && !GetWindowSystem()->HasInputFocus()) GetWindowSystem()->MinimizeWindow();
    // Handlers hear of the loss whether or not the window was minimised.
    NotifyEventHandlers(DisplayEvent(DisplayEvent::KillFocus));
}

void Win32DisplayDevice::OnCloseRequested() { NotifyEventHandlers(DisplayEvent(DisplayEvent::CloseRequested)); }

void Win32DisplayDevice::OnToggleFullscreen() {
    // A full-screen device that forbids windowed mode ignores the toggle and sends no event; a
    // windowed device always switches.
    if (fullScreen_ && !windowedAllowed_) return;
    SetFullscreen(!fullScreen_);
    NotifyEventHandlers(DisplayEvent(DisplayEvent::ToggleFullscreen));
}

void Win32DisplayDevice::OnResized(int32_t, int32_t) { repaintRequests_++; }

void Win32DisplayDevice::OnKeyDown(int32_t virtualKey) {
    const Input::Key::Code key = TranslateKeyCode(virtualKey);
    // Virtual keys without an Input::Key code are dropped with no event.
    if (key == Input::Key::InvalidKey) return;
    DisplayEvent event(DisplayEvent::KeyDown);
    event.SetKey(key);
    NotifyEventHandlers(event);
}

void Win32DisplayDevice::OnKeyUp(int32_t virtualKey) {
    const Input::Key::Code key = TranslateKeyCode(virtualKey);
    if (key == Input::Key::InvalidKey) return;
    DisplayEvent event(DisplayEvent::KeyUp);
    event.SetKey(key);
    NotifyEventHandlers(event);
}

void Win32DisplayDevice::OnChar(uint32_t character) {
    DisplayEvent event(DisplayEvent::Character);
    event.SetChar(character);
    NotifyEventHandlers(event);
}

void Win32DisplayDevice::OnMouseButton(int32_t kind, int32_t button, int32_t x, int32_t y) {
    // The pixel sent is the virtual-screen position; the normalized one is that position divided
    // by the client size.
    const float2 pixel = PixelToScreenPos(x, y);
    const float2 normalized = PixelToNormalizedPos(pixel);
    DisplayEvent event(kind == WindowEvent::MouseButtonDown   ? DisplayEvent::MouseButtonDown
                       : kind == WindowEvent::MouseButtonUp   ? DisplayEvent::MouseButtonUp
                                                              : DisplayEvent::MouseButtonDoubleClick);
    event.SetMouseButton(button);
    event.SetMousePos(pixel, normalized);
    NotifyEventHandlers(event);
}

void Win32DisplayDevice::OnMouseMove(int32_t x, int32_t y) {
    const float2 pixel = PixelToScreenPos(x, y);
    const float2 normalized = PixelToNormalizedPos(pixel);
    DisplayEvent event(DisplayEvent::MouseMove);
    event.SetMousePos(pixel, normalized);
    event.SetFlag(cursorInClient_);
    NotifyEventHandlers(event);
}

void Win32DisplayDevice::OnMouseWheel(int32_t delta) {
    // Any positive delta is forward, and zero or negative is backward; the amount is not passed
    // on.
    NotifyEventHandlers(DisplayEvent(delta > 0 ? DisplayEvent::MouseWheelForward : DisplayEvent::MouseWheelBackward));
}

// Counterpart of OnKillFocus's minimise; it restores whenever the device is full screen, minimised
// or not.
void Win32DisplayDevice::RestoreFullscreenPlacement() {
    if (fullScreen_) GetWindowSystem()->RestoreWindow();
}

// Windowed, the back buffer is a fixed 1024x768 whatever the mode; full screen, it is the display
// mode's width and height, e.g. 1920x1080.
void Win32DisplayDevice::GetBackBufferSize(int32_t& width, int32_t& height) const {
    width = fullScreen_ ? int32_t(displayMode_.GetWidth()) : 1024;
    height = fullScreen_ ? int32_t(displayMode_.GetHeight()) : 768;
}

float2 Win32DisplayDevice::PixelToScreenPos(int32_t x, int32_t y) {
    // Back through what presenting does: the back buffer fitted to the client area in its
    // own shape (a window's 4:3 picture between black bars), then the virtual screen
    // letterboxed inside the back buffer (full screen).
    int32_t backW = 0, backH = 0;
    GetBackBufferSize(backW, backH);
    int32_t clientW = backW, clientH = backH;
    // Without a window, a failed query or a zero-size client, the client is taken as the back
    // buffer, so the fit is one to one.
    if (!window_ || !GetWindowSystem()->GetClientSize(clientW, clientH) || clientW < 1 || clientH < 1) {
        clientW = backW;
        clientH = backH;
    }
    // Example, windowed: a 1024x768 back buffer in a 1280x768 client; if FitPicture centres the
    // picture it is 1024 wide at x 128, so a click at x 640 gives (640 - 128) * 1024 / 1024 = 512.
    const Platform::PictureRect shown = Platform::FitPicture(float(backW), float(backH), float(clientW), float(clientH));
    lastMousePixel_ = float2((float(x) - shown.x) * float(backW) / shown.width,
                             (float(y) - shown.y) * float(backH) / shown.height);
    // The area inside the letterbox maps to 1024x768: with backW 1920 and ox 240 the inner width
    // is 1440, so back-buffer x 960 gives (960 - 240) * 1024 / 1440 = 512.
    const float ox = displayMode_.GetLetterboxOffsetX(), oy = displayMode_.GetLetterboxOffsetY();
    return float2((lastMousePixel_.x() - ox) * 1024.0f / (float(backW) - 2.0f * ox),
                  (lastMousePixel_.y() - oy) * 768.0f / (float(backH) - 2.0f * oy));
}

// Divides by the live client size, raised to at least 1 per side, when a window answers; otherwise
// by the display mode's size.
float2 Win32DisplayDevice::PixelToNormalizedPos(const float2& pixel) {
    int32_t w = 0, h = 0;
    if (window_ && GetWindowSystem()->GetClientSize(w, h)) {
        if (w < 1) w = 1;
        if (h < 1) h = 1;
        return float2(pixel.x() / float(w), pixel.y() / float(h));
    }
    return float2(pixel.x() / float(displayMode_.GetWidth()), pixel.y() / float(displayMode_.GetHeight()));
}

// Each range maps its virtual keys onto consecutive Input::Key codes from the range's code, so the
// Key enum must list those keys in the same order; vk 67 lies in 65..90 and gives K::Code(K::A +
// 2).
Input::Key::Code Win32DisplayDevice::TranslateKeyCode(int32_t vk) {
    using K = Input::Key;
    struct Range {
        int32_t first, last, code;
    };
    // Ranges are inclusive at both ends and don't overlap; the loop returns the first match.
    static const Range kRanges[] = {
        {8, 9, K::Back},           {12, 13, K::Clear},      {16, 20, K::Shift},          {27, 36, K::Escape},
        {41, 47, K::Select},       {48, 57, K::Key0},       {65, 90, K::A},              {91, 93, K::LeftWindows},
        {95, 95, K::Sleep},        {96, 105, K::NumPad0},   {106, 107, K::Multiply},     {110, 111, K::Decimal},
        {112, 135, K::F1},         {144, 145, K::NumLock},  {160, 165, K::LeftShift},    {166, 183, K::BrowserBack},
    };
    // These codes sit in the gaps between the ranges and are matched one by one.
    switch (vk) {
    case 37: return K::Left;
    case 38: return K::Up;
    case 39: return K::Right;
    case 40: return K::Down;
    case 108: return K::Separator;
    case 109: return K::Subtract;
    default: break;
    }
    for (const Range& r : kRanges)
        if (vk >= r.first && vk <= r.last) return K::Code(r.code + (vk - r.first));
    // Codes outside every range and case, such as 10 or 255, give InvalidKey, which OnKeyDown and
    // OnKeyUp drop.
    return K::InvalidKey;
}

}  // namespace Win32
