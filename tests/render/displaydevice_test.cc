// The display device on the null window layer: mode choice and letterboxing per desktop,
// the window rectangle, mouse mapping onto the virtual screen, full-screen changes with
// their device-loss sequence, and the graphics messages answered through the front; and on
// the real window layer and OpenGL under an X server of its own, a resized window's picture.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "render/device/memoryvertexbufferloader.h"
#include "render/device/renderdevice.h"
#include "render/display/displaydevice.h"
#include "render/display/messages/audioinit.h"
#include "render/display/messages/getcurrentadapterdisplaymode.h"
#include "render/display/messages/getcurrentdisplaymode.h"
#include "render/display/messages/savescreenshot.h"
#include "render/display/messages/setfullscreen.h"
#include "render/display/messages/setsystemcursor.h"
#include "tests/integration/xserver.h"
#include "tests/render/renderfixture.h"
#include "tests/support/consoleenvironment.h"

// Last: Xlib defines macros (None, Bool, Status, ...) that the names above would meet.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using CoreGraphics::DisplayEvent;
using CoreGraphics::DisplayMode;
using Platform::WindowEvent;

// Records every display event it is given.
class EventLog : public CoreGraphics::DisplayEventHandler {
public:
    bool HandleEvent(const DisplayEvent& event) override {
        events.push_back(event);
        return false;
    }
    std::vector<DisplayEvent> events;
};

// Records the render device's events.
class RenderLog : public CoreGraphics::RenderEventHandler {
public:
    bool PutEvent(const CoreGraphics::RenderEvent& event) override {
        codes.push_back(event.GetEventCode());
        return false;
    }
    std::vector<int> codes;
};

class DisplayDeviceTest : public RenderTest::NullDisplayTest {
protected:
    RefPtr<CoreGraphics::DisplayDevice> Device() { return CoreGraphics::DisplayDevice::Instance(); }
    WindowEvent Event(WindowEvent::Kind kind, int32_t x = 0, int32_t y = 0) {
        WindowEvent e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        return e;
    }
};

TEST_F(DisplayDeviceTest, FullScreenLetterboxPerDesktop) {
    const struct {
        int32_t width, height;
        float offX, offY;
    } cases[] = {{1920, 1080, 240, 0}, {1280, 1024, 0, 32}, {1680, 1050, 140, 0}, {1600, 1280, 0, 40}};
    for (const auto& c : cases) {
        SetDesktop(c.width, c.height);
        OpenGraphics(true);
        const DisplayMode& mode = Device()->GetDisplayMode();
        EXPECT_EQ(mode.GetWidth(), uint32_t(c.width)) << c.width;
        EXPECT_EQ(mode.GetHeight(), uint32_t(c.height));
        EXPECT_FLOAT_EQ(mode.GetLetterboxOffsetX(), c.offX) << c.width;
        EXPECT_FLOAT_EQ(mode.GetLetterboxOffsetY(), c.offY) << c.width;
        EXPECT_TRUE(display->IsFullscreen());
        EXPECT_EQ(window->GetWindowRect().width, c.width);
        EXPECT_TRUE(window->IsFullScreen());
        graphics->Close();
        graphics = nullptr;
        display = nullptr;
    }
}

TEST_F(DisplayDeviceTest, PortraitMonitorForcesLetterboxedFullScreen) {
    SetDesktop(768, 1024);
    OpenGraphics(false);
    EXPECT_TRUE(Device()->IsPortrait());
    EXPECT_TRUE(display->IsFullscreen());
    EXPECT_FLOAT_EQ(Device()->GetDisplayMode().GetLetterboxOffsetX(), 0.0f);
    EXPECT_FLOAT_EQ(Device()->GetDisplayMode().GetLetterboxOffsetY(), 224.0f);
}

TEST_F(DisplayDeviceTest, SmallDesktopUsesTheDesktopInFullScreen) {
    // 1100 wide or 800 high is small; 1101 by 801 is not.
    const struct {
        int32_t width, height;
        bool fullScreen;
    } cases[] = {{1024, 768, true}, {1100, 900, true}, {1280, 800, true}, {1101, 801, false}};
    for (const auto& c : cases) {
        SetDesktop(c.width, c.height);
        OpenGraphics(false);
        EXPECT_EQ(display->IsFullscreen(), c.fullScreen) << c.width << "x" << c.height;
        EXPECT_EQ(Device()->IsWindowedAllowed(), !c.fullScreen);
        graphics->Close();
        graphics = nullptr;
        display = nullptr;
    }
    // On the small desktop the window cannot be left for a window.
    SetDesktop(1024, 768);
    OpenGraphics(false);
    RefPtr<Graphics::SetFullScreen> msg = Graphics::SetFullScreen::Create();
    msg->SetFullScreenFlag(false);
    graphics->Send(msg.Get());
    EXPECT_TRUE(Device()->IsFullscreen());
    window->PushEvent(Event(WindowEvent::ToggleFullscreen));
    Device()->ProcessWindowMessages();
    EXPECT_TRUE(Device()->IsFullscreen());
}

TEST_F(DisplayDeviceTest, WindowCentredWithClientAreaOfTheVirtualScreen) {
    SetDesktop(1920, 1080);
    window->frameWidth = 3;
    window->captionHeight = 18;
    OpenGraphics(false);
    const Platform::WindowRect& rect = window->GetWindowRect();
    EXPECT_EQ(rect.x, 445);
    EXPECT_EQ(rect.y, 144);
    EXPECT_EQ(rect.width, 1030);
    EXPECT_EQ(rect.height, 792);
    EXPECT_FALSE(display->IsFullscreen());
    EXPECT_EQ(display->GetDisplayMode(), DisplayMode());  // the requested mode unchanged
    EXPECT_EQ(window->GetTitle(), "Thistlemire");
}

TEST_F(DisplayDeviceTest, RequestedModeOffOriginIsNotSupported) {
    SetDesktop(1920, 1080);
    graphics = Graphics::GraphicsInterface::Create();
    graphics->Open();
    display = Graphics::Display::Create();
    display->SetFullscreen(false);
    DisplayMode requested(100, 50, 1024, 768, CoreGraphics::PixelFormat::X8R8G8B8);
    display->SetDisplayMode(requested);
    display->Open();
    EXPECT_EQ(display->GetDisplayMode(), DisplayMode());  // case 3: the default mode
}

TEST_F(DisplayDeviceTest, MousePositionsMapOntoTheVirtualScreen) {
    SetDesktop(1920, 1080);
    OpenGraphics(false);
    RefPtr<EventLog> log = new EventLog;
    Device()->AttachEventHandler(log.Get());
    window->PushEvent(Event(WindowEvent::MouseButtonDown, 100, 200));
    window->PushEvent(Event(WindowEvent::MouseMove, -5, 10));
    Device()->ProcessWindowMessages();
    ASSERT_EQ(log->events.size(), 2u);
    EXPECT_EQ(log->events[0].GetEventCode(), DisplayEvent::MouseButtonDown);
    EXPECT_FLOAT_EQ(log->events[0].GetAbsMousePos().x(), 100.0f);
    EXPECT_FLOAT_EQ(log->events[0].GetAbsMousePos().y(), 200.0f);
    EXPECT_FLOAT_EQ(log->events[0].GetNormMousePos().x(), 0.09765625f);
    EXPECT_FLOAT_EQ(log->events[0].GetNormMousePos().y(), 0.26041666f);
    EXPECT_FLOAT_EQ(log->events[1].GetAbsMousePos().x(), -5.0f);  // captured, outside the window
    Device()->RemoveEventHandler(log.Get());

    // Full screen on 1280 by 1024 with the bars above and below.
    graphics->Close();
    SetDesktop(1280, 1024);
    OpenGraphics(true);
    EXPECT_FLOAT_EQ(Device()->PixelToScreenPos(0, 32).y(), 0.0f);
    EXPECT_FLOAT_EQ(Device()->PixelToScreenPos(0, 992).y(), 768.0f);
    EXPECT_FLOAT_EQ(Device()->PixelToScreenPos(1280, 0).x(), 1024.0f);
}

// A full-screen window resized from 1280 by 800 (16:10) to 800 by 600 (4:3) and to a
// portrait-like 600 by 800: the letterbox is fitted to the new size, the back buffer takes
// it, and the mouse maps the picture's corners onto the virtual screen's.
TEST_F(DisplayDeviceTest, ResizedWindowRefitsTheLetterboxAndTheMouse) {
    SetDesktop(1280, 800);
    OpenGraphics(false);  // a small desktop: fitted full screen
    ASSERT_TRUE(Device()->IsFullscreen());
    EXPECT_NEAR(Device()->GetDisplayMode().GetLetterboxOffsetX(), 106.67f, 0.01f);
    CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
    const struct {
        int32_t width, height;
        float offX, offY;
    } cases[] = {{800, 600, 0, 0}, {600, 800, 0, 175}, {1280, 800, 106.666667f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        window->ResizeClientArea(c.width, c.height);
        Device()->ProcessWindowMessages();
        const DisplayMode& mode = Device()->GetDisplayMode();
        EXPECT_EQ(mode.GetWidth(), uint32_t(c.width));
        EXPECT_EQ(mode.GetHeight(), uint32_t(c.height));
        EXPECT_NEAR(mode.GetLetterboxOffsetX(), c.offX, 0.01f);
        EXPECT_NEAR(mode.GetLetterboxOffsetY(), c.offY, 0.01f);
        EXPECT_EQ(device->GetBackBufferWidth(), c.width);
        EXPECT_EQ(device->GetBackBufferHeight(), c.height);
        // The picture's corners are the virtual screen's corners.
        const float2 topLeft = Device()->PixelToScreenPos(int32_t(c.offX), int32_t(c.offY));
        const float2 bottomRight = Device()->PixelToScreenPos(c.width - int32_t(c.offX), c.height - int32_t(c.offY));
        EXPECT_NEAR(topLeft.x(), 0.0f, 1.0f);
        EXPECT_NEAR(topLeft.y(), 0.0f, 1.0f);
        EXPECT_NEAR(bottomRight.x(), 1024.0f, 1.0f);
        EXPECT_NEAR(bottomRight.y(), 768.0f, 1.0f);
    }
    // A window keeps its 1024 by 768 back buffer, shown in its 4:3 shape between bars in a
    // client area of another shape; the mouse maps through those bars, and the back buffer
    // pixel under it (where the pointer is drawn) is the virtual screen's.
    graphics->Close();
    SetDesktop(1920, 1080);
    OpenGraphics(false);
    ASSERT_FALSE(Device()->IsFullscreen());
    device = CoreGraphics::RenderDevice::Instance();
    const struct {
        int32_t width, height;
        float left, top;  // the picture's corner in the client area
    } windowed[] = {{512, 384, 0, 0}, {1280, 800, 106.666667f, 0}, {800, 600, 0, 0}, {600, 800, 0, 175}};
    for (const auto& c : windowed) {
        SCOPED_TRACE("window " + std::to_string(c.width) + "x" + std::to_string(c.height));
        window->ResizeClientArea(c.width, c.height);
        Device()->ProcessWindowMessages();
        EXPECT_EQ(device->GetBackBufferWidth(), 1024);
        EXPECT_FLOAT_EQ(Device()->GetDisplayMode().GetLetterboxOffsetX(), 0.0f);
        const float scale = (float(c.width) - 2.0f * c.left) / 1024.0f;
        const float2 middle = Device()->PixelToScreenPos(c.width / 2, c.height / 2);
        EXPECT_NEAR(middle.x(), 512.0f, 1.0f);
        EXPECT_NEAR(middle.y(), 384.0f, 1.0f);
        const float2 point = Device()->PixelToScreenPos(int32_t(c.left + 776.0f * scale), int32_t(c.top + 100.0f * scale));
        EXPECT_NEAR(point.x(), 776.0f, 1.5f);
        EXPECT_NEAR(point.y(), 100.0f, 1.5f);
        EXPECT_NEAR(Device()->GetLastMousePixel().x(), 776.0f, 1.5f);
        EXPECT_NEAR(Device()->GetLastMousePixel().y(), 100.0f, 1.5f);
        // A click on a bar is off the game's picture.
        if (c.left > 0) {
            EXPECT_LT(Device()->PixelToScreenPos(int32_t(c.left / 2), c.height / 2).x(), 0.0f);
        }
        if (c.top > 0) {
            EXPECT_GT(Device()->PixelToScreenPos(c.width / 2, c.height - int32_t(c.top / 2)).y(), 768.0f);
        }
    }
}

TEST_F(DisplayDeviceTest, WindowEventsBecomeDisplayEvents) {
    SetDesktop(1920, 1080);
    OpenGraphics(false);
    RefPtr<EventLog> log = new EventLog;
    Device()->AttachEventHandler(log.Get());
    WindowEvent key = Event(WindowEvent::KeyDown);
    key.virtualKey = 109;  // keypad minus
    window->PushEvent(key);
    key.virtualKey = 107;  // keypad plus
    window->PushEvent(key);
    key.virtualKey = 94;  // no engine key: no event
    window->PushEvent(key);
    WindowEvent wheel = Event(WindowEvent::MouseWheel);
    wheel.wheelDelta = 0;
    window->PushEvent(wheel);
    wheel.wheelDelta = 120;
    window->PushEvent(wheel);
    WindowEvent character = Event(WindowEvent::Character);
    character.character = 0xE9;
    window->PushEvent(character);
    WindowEvent leave = Event(WindowEvent::SetCursor);
    leave.inClient = false;
    window->PushEvent(leave);
    window->PushEvent(Event(WindowEvent::Minimized));
    window->PushEvent(Event(WindowEvent::FocusGained));
    Device()->ProcessWindowMessages();
    const std::vector<int> expected = {DisplayEvent::KeyDown, DisplayEvent::KeyDown, DisplayEvent::MouseWheelBackward,
                                       DisplayEvent::MouseWheelForward, DisplayEvent::Character, DisplayEvent::SetCursor,
                                       DisplayEvent::DisplayMinimized, DisplayEvent::SetFocus};
    ASSERT_EQ(log->events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) EXPECT_EQ(log->events[i].GetEventCode(), expected[i]) << i;
    EXPECT_EQ(log->events[0].GetKey(), 46);
    EXPECT_EQ(log->events[1].GetKey(), 45);
    EXPECT_EQ(log->events[4].GetChar(), 0xE9);
    EXPECT_FALSE(log->events[5].GetFlag());
    Device()->RemoveEventHandler(log.Get());
}

// In full screen the window steps aside (minimised) for the window that takes the focus and
// comes back with the focus; in a window it stays. A loss that the window layer hands on
// after the focus has come back (both read in one pump, as after a message box that held
// the main thread while the focus went to the box and back) is past: no minimise is asked
// for. (A real window layer would minimise the window then and not restore it: the restore
// that the focus back asks for comes before the minimise has taken effect.)
TEST_F(DisplayDeviceTest, OnlyAFocusLossThatLastsMinimisesTheFullScreenWindow) {
    const struct {
        const char* name;
        bool fullScreen;
        std::vector<WindowEvent::Kind> pump;
        int32_t minimiseRequests;
    } cases[] = {
        {"full screen, focus lost", true, {WindowEvent::FocusLost}, 1},
        {"full screen, lost and back in one pump", true, {WindowEvent::FocusLost, WindowEvent::FocusGained}, 0},
        {"full screen, back and lost in one pump", true, {WindowEvent::FocusGained, WindowEvent::FocusLost}, 1},
        {"window, focus lost", false, {WindowEvent::FocusLost}, 0},
    };
    SetDesktop(1920, 1080);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenGraphics(c.fullScreen);
        ASSERT_EQ(display->IsFullscreen(), c.fullScreen);
        window->minimizeRequests = 0;
        for (WindowEvent::Kind kind : c.pump) window->PushEvent(Event(kind));
        Device()->ProcessWindowMessages();
        EXPECT_EQ(window->minimizeRequests, c.minimiseRequests);
        EXPECT_FALSE(window->minimized && c.pump.back() == WindowEvent::FocusGained) << "the focus back restores";
        graphics->Close();
        graphics = nullptr;
        display = nullptr;
    }
}

TEST_F(DisplayDeviceTest, CloseRequestTakesTheWindowAway) {
    SetDesktop(1920, 1080);
    OpenGraphics(false);
    RefPtr<Graphics::AudioInit> before = Graphics::AudioInit::Create();
    graphics->SendWait(before.Get());
    EXPECT_NE(before->GetWindowHandle(), nullptr);
    EXPECT_TRUE(before->Handled());

    RefPtr<EventLog> log = new EventLog;
    Device()->AttachEventHandler(log.Get());
    window->PushEvent(Event(WindowEvent::CloseRequested));
    window->PushEvent(Event(WindowEvent::Paint));
    Device()->ProcessWindowMessages();
    ASSERT_EQ(log->events.size(), 1u);
    EXPECT_EQ(log->events[0].GetEventCode(), DisplayEvent::CloseRequested);
    EXPECT_EQ(Device()->GetHwnd(), nullptr);
    EXPECT_TRUE(window->hidden);

    // No more pumping, no presenting, a null handle for the sound server.
    window->PushEvent(Event(WindowEvent::Paint));
    Device()->ProcessWindowMessages();
    EXPECT_EQ(log->events.size(), 1u);
    const int32_t swaps = window->swapCount;
    graphics->DoWork();
    EXPECT_EQ(window->swapCount, swaps);
    RefPtr<Graphics::AudioInit> after = Graphics::AudioInit::Create();
    graphics->Send(after.Get());
    EXPECT_EQ(after->GetWindowHandle(), nullptr);
    Device()->RemoveEventHandler(log.Get());
}

TEST_F(DisplayDeviceTest, QueriesBeforeSetUpAnswerDefaults) {
    SetDesktop(1920, 1080);
    graphics = Graphics::GraphicsInterface::Create();
    graphics->Open();
    RefPtr<Graphics::GetCurrentDisplayMode> mode = Graphics::GetCurrentDisplayMode::Create();
    graphics->Send(mode.Get());
    EXPECT_EQ(mode->GetDisplayMode().GetWidth(), 1024u);
    RefPtr<Graphics::AudioInit> audio = Graphics::AudioInit::Create();
    graphics->Send(audio.Get());
    EXPECT_EQ(audio->GetWindowHandle(), nullptr);
    RefPtr<Graphics::GetCurrentAdapterDisplayMode> desktop = Graphics::GetCurrentAdapterDisplayMode::Create();
    graphics->Send(desktop.Get());
    EXPECT_EQ(desktop->GetDisplayMode().GetWidth(), 1920u);
    EXPECT_FALSE(graphics->GetHandler()->IsSetUp());
    graphics->DoWork();  // nothing happens before set-up
    EXPECT_EQ(window->swapCount, 0);
}

TEST_F(DisplayDeviceTest, FullScreenChangeRunsTheDeviceLossSequence) {
    SetDesktop(1920, 1080);
    OpenGraphics(false);
    CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
    RefPtr<RenderLog> log = new RenderLog;
    device->AttachEventHandler(log.Get());
    const RefPtr<CoreGraphics::RenderTarget> before = device->GetDefaultRenderTarget();
    EXPECT_EQ(device->GetBackBufferWidth(), 1024);

    RefPtr<Graphics::SetFullScreen> msg = Graphics::SetFullScreen::Create();
    msg->SetFullScreenFlag(true);
    graphics->Send(msg.Get());
    EXPECT_TRUE(Device()->IsFullscreen());
    EXPECT_EQ(log->codes, (std::vector<int>{3, 4}));
    EXPECT_EQ(device->GetBackBufferWidth(), 1920);  // full screen takes the mode's size
    EXPECT_NE(device->GetDefaultRenderTarget(), before);
    EXPECT_TRUE(device->GetDefaultRenderTarget()->IsValid());

    // Alt+Enter goes back to the window and announces the toggle.
    RefPtr<EventLog> events = new EventLog;
    Device()->AttachEventHandler(events.Get());
    window->PushEvent(Event(WindowEvent::ToggleFullscreen));
    Device()->ProcessWindowMessages();
    EXPECT_FALSE(Device()->IsFullscreen());
    EXPECT_EQ(device->GetBackBufferWidth(), 1024);
    ASSERT_EQ(events->events.size(), 1u);
    EXPECT_EQ(events->events[0].GetEventCode(), DisplayEvent::ToggleFullscreen);
    Device()->RemoveEventHandler(events.Get());
    device->RemoveEventHandler(log.Get());
}

TEST_F(DisplayDeviceTest, LostDeviceSkipsFramesUntilItCanBeReset) {
    SetDesktop(1920, 1080);
    OpenGraphics(false);
    CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
    RefPtr<RenderLog> log = new RenderLog;
    device->AttachEventHandler(log.Get());
    graphics->DoWork();
    EXPECT_EQ(window->swapCount, 1);

    device->SetSimulatedDeviceState(Direct3D9::D3D9RenderDevice::DeviceLost);
    graphics->DoWork();
    graphics->DoWork();
    EXPECT_EQ(window->swapCount, 1);
    EXPECT_TRUE(log->codes.empty());

    // The frame in which the reset happens is skipped too; the next one draws.
    device->SetSimulatedDeviceState(Direct3D9::D3D9RenderDevice::DeviceNotReset);
    graphics->DoWork();
    EXPECT_EQ(window->swapCount, 1);
    EXPECT_EQ(log->codes, (std::vector<int>{3, 4}));
    EXPECT_TRUE(CoreGraphics::TextRenderer::Instance()->IsOpen());
    graphics->DoWork();
    EXPECT_EQ(window->swapCount, 2);
    device->RemoveEventHandler(log.Get());
}

TEST_F(DisplayDeviceTest, SystemCursorAndScreenshotFormats) {
    SetDesktop(1920, 1080);
    OpenGraphics(false);
    RefPtr<Graphics::SetSystemCursor> cursor = Graphics::SetSystemCursor::Create();
    cursor->SetVisible(true);
    cursor->SetCursorName("IDC_HAND");
    graphics->Send(cursor.Get());
    EXPECT_EQ(window->cursorShape, 2);
    cursor->SetCursorName("idc_hand");
    graphics->Send(cursor.Get());
    EXPECT_EQ(window->cursorShape, 1);
    cursor->SetVisible(false);
    graphics->Send(cursor.Get());
    EXPECT_EQ(window->cursorShape, 0);

    graphics->DoWork();
    const struct {
        const char* format;
        const char* magic;
    } cases[] = {{"bmp", "BM"}, {"jpg", "\xFF\xD8"}, {"png", "\x89PNG"}, {"dds", "DDS "}, {"tga", "\x89PNG"}};
    for (const auto& c : cases) {
        RefPtr<Graphics::SaveScreenshot> shot = Graphics::SaveScreenshot::Create();
        shot->SetImageFormat(c.format);
        const std::string path = temp.File(std::string("shot_") + c.format);
        shot->SetLocation(IO::URI(("file:///" + path).c_str()));
        graphics->Send(shot.Get());
        const std::string bytes = TestSupport::ReadBytes(path);
        EXPECT_EQ(bytes.compare(0, std::string(c.magic).size(), c.magic), 0) << c.format;
    }
}

TEST_F(DisplayDeviceTest, StreamBindingsAreFilteredWithinAPass) {
    SetDesktop(1920, 1080);
    OpenGraphics(false);
    CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
    Array<CoreGraphics::VertexComponent> components;
    components.Append(CoreGraphics::VertexComponent(CoreGraphics::VertexComponent::Position, 0, CoreGraphics::VertexComponent::Float3));
    RefPtr<CoreGraphics::VertexBuffer> buffer = CoreGraphics::VertexBuffer::Create();
    RefPtr<CoreGraphics::MemoryVertexBufferLoader> loader = CoreGraphics::MemoryVertexBufferLoader::Create();
    const float data[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    loader->Setup(components, 3, data, sizeof(data), 0, 1);
    buffer->SetLoader(loader.Get());
    ASSERT_EQ(buffer->Load(), Resources::Resource::Loaded);
    EXPECT_EQ(buffer->GetNumVertices(), 3);
    EXPECT_EQ(buffer->GetUsage(), 0);
    float copy[9];
    std::memcpy(copy, buffer->Map(0), sizeof(copy));  // the data was copied at load
    EXPECT_EQ(buffer->GetLastMapFlags(), 0u);
    EXPECT_EQ(copy[3], 1.0f);
    buffer->Unmap();
    buffer->Map(Win360::D3D9VertexBuffer::MapWriteDiscard);
    EXPECT_EQ(buffer->GetLastMapFlags(), 0x2000u);
    EXPECT_EQ(buffer->GetMapCount(), 1);
    buffer->Unmap();

    ASSERT_TRUE(device->BeginFrame());
    const int32_t before = device->GetStreamBindCount();
    device->BeginPass(device->GetDefaultRenderTarget(), nullptr);
    device->SetStreamSource(0, buffer, 0);
    device->SetStreamSource(0, buffer, 0);
    EXPECT_EQ(device->GetStreamBindCount(), before + 1);
    device->SetStreamSource(0, buffer, 1);  // another offset binds again
    EXPECT_EQ(device->GetStreamBindCount(), before + 2);
    device->EndPass();
    device->BeginPass(device->GetDefaultRenderTarget(), nullptr);
    device->SetStreamSource(0, buffer, 1);  // the pass forgot the binding
    EXPECT_EQ(device->GetStreamBindCount(), before + 3);
    // A quad list is drawn through the device's quad indices; rectangle lists are not.
    CoreGraphics::PrimitiveGroup group;
    group.SetNumVertices(4);
    group.SetPrimitiveTopology(CoreGraphics::PrimitiveTopology::QuadList);
    device->SetPrimitiveGroup(group);
    device->Draw();
    group.SetNumVertices(3);
    group.SetPrimitiveTopology(CoreGraphics::PrimitiveTopology::RectList);
    device->SetPrimitiveGroup(group);
    EXPECT_DEATH(device->Draw(), "unsupported topology 'RectList'");
    EXPECT_DEATH(device->SaveScreenshot(CoreGraphics::ImageFileFormat::InvalidImageFileFormat, nullptr),
                 "unsupported ImageFileFormat");
    device->EndPass();
    device->EndFrame();
}

// The real window layer and OpenGL on an X server of the test's own, large enough for a
// window: the game's window resized to other shapes shows its picture in the 4:3 shape,
// centred between black bars, and a point drawn on the virtual screen is where the mouse
// maps it. The pixels are read back from the X server's window, as a player sees them.
class WindowedResizeTest : public RenderTest::NullDisplayTest {
protected:
    void SetUp() override {
        NullDisplayTest::SetUp();
        ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
        const char* shared = std::getenv("DISPLAY");
        if (shared) savedDisplay = shared;
        setenv("DISPLAY", x.Display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        Platform::SetWindowSystem(Platform::CreateSdlWindowSystem());
        graphics = Graphics::GraphicsInterface::Create();
        graphics->Open();
        display = Graphics::Display::Create();
        // Xvfb lists its screen's mode alone: asked for that one, the game opens a window.
        DisplayMode mode;
        mode.SetWidth(1920);
        mode.SetHeight(1080);
        display->SetDisplayMode(mode);
        display->SetFullscreen(false);
        display->SetFitToMonitor(true);
        display->Open();
        ASSERT_FALSE(Device()->IsFullscreen());
        ASSERT_NE(CoreGraphics::RenderDevice::Instance()->GetGpuDevice()->GetRendererName(), "null");
        reader = XOpenDisplay(x.Display().c_str());
        ASSERT_NE(reader, nullptr);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(static_cast<SDL_Window*>(Device()->GetHwnd()), &info));
        xWindow = info.info.x11.window;
    }
    void TearDown() override {
        if (reader) XCloseDisplay(reader);
        NullDisplayTest::TearDown();
        if (savedDisplay.empty()) unsetenv("DISPLAY");
        else setenv("DISPLAY", savedDisplay.c_str(), 1);
    }
    RefPtr<CoreGraphics::DisplayDevice> Device() { return CoreGraphics::DisplayDevice::Instance(); }

    /// Resizes the window as a window manager would and pumps its events until the game's
    /// window and its drawable have the new size.
    bool Resize(int32_t width, int32_t height) {
        XResizeWindow(reader, xWindow, unsigned(width), unsigned(height));
        XSync(reader, False);
        return WaitFor([&] {
            Device()->ProcessWindowMessages();
            int32_t w = 0, h = 0, dw = 0, dh = 0;
            Platform::GetWindowSystem()->GetClientSize(w, h);
            Platform::GetWindowSystem()->GetDrawableSize(dw, dh);
            return w == width && h == height && dw == width && dh == height;
        });
    }
    /// A frame of `background` with a red 16 by 16 square around the virtual screen's
    /// (776, 384), drawn straight into the back buffer and presented.
    void DrawAndPresent(uint32_t background) {
        CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
        device->GetGpuDevice()->BindFramebuffer(0);
        glClearColor(float(background >> 16) / 255.0f, float((background >> 8) & 0xFF) / 255.0f,
                     float(background & 0xFF) / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(768, 376, 16, 16);  // the same rows counted from the top or the bottom
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        device->Present();
    }
    /// The window's pixel as 0xRRGGBB.
    uint32_t Pixel(int32_t px, int32_t py) {
        XImage* image = XGetImage(reader, xWindow, px, py, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0xFFFFFFFFu;
        const uint32_t value = uint32_t(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
        XDestroyImage(image);
        return value;
    }
    template <typename Condition>
    static bool WaitFor(Condition condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    const TestSupport::XServer x{"1920x1080x24"};
    std::string savedDisplay;
    ::Display* reader = nullptr;
    ::Window xWindow = 0;
};

TEST_F(WindowedResizeTest, PictureKeepsItsShapeBetweenBarsAndTheMouseFollows) {
    constexpr uint32_t kBlack = 0x000000, kRed = 0xFF0000;
    const struct {
        int32_t width, height;
        uint32_t background;
        int32_t bars[2][2];    // a pixel on each bar (or at the edges, without bars)
        int32_t edges[2][2];   // pixels of the picture just inside its edges
        int32_t point[2];      // where the virtual screen's (776, 384) is shown
    } cases[] = {
        {1280, 800, 0x0000FF, {{50, 400}, {1230, 400}}, {{112, 400}, {1168, 400}}, {915, 400}},
        {800, 600, 0x00FF00, {{-1, -1}, {-1, -1}}, {{2, 300}, {797, 2}}, {606, 300}},
        {600, 800, 0x00FFFF, {{300, 90}, {300, 710}}, {{300, 180}, {300, 620}}, {455, 400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ASSERT_TRUE(Resize(c.width, c.height));
        // OpenGL's window buffer takes the new size at the swap after the resize: the frame
        // checked is the second, as a running game's next.
        DrawAndPresent(0x808080);
        DrawAndPresent(c.background);
        ASSERT_TRUE(WaitFor([&] { return Pixel(c.width / 2, c.height / 4) == c.background; }))
            << std::hex << Pixel(c.width / 2, c.height / 4);
        for (const auto& bar : c.bars) {
            if (bar[0] >= 0) {
                EXPECT_EQ(Pixel(bar[0], bar[1]), kBlack) << bar[0] << "," << bar[1];
            }
        }
        for (const auto& edge : c.edges) EXPECT_EQ(Pixel(edge[0], edge[1]), c.background) << edge[0] << "," << edge[1];
        EXPECT_EQ(Pixel(c.point[0], c.point[1]), kRed);

        // The mouse over the drawn point is on it; over a bar it is off the picture.
        const float2 point = Device()->PixelToScreenPos(c.point[0], c.point[1]);
        EXPECT_NEAR(point.x(), 776.0f, 2.0f);
        EXPECT_NEAR(point.y(), 384.0f, 2.0f);
        if (c.bars[0][0] < 0) continue;
        const float2 bar = Device()->PixelToScreenPos(c.bars[0][0], c.bars[0][1]);
        EXPECT_TRUE(bar.x() < 0.0f || bar.y() < 0.0f) << bar.x() << "," << bar.y();
    }
}

}  // namespace
