// The input road from window events through the input server's mouse to the element under
// it: real (null-platform) window events, in a window of the virtual screen's size and in
// a full-screen display of another aspect, where the letterbox bars are taken off first.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "render/display/displaydevice.h"
#include "render/input/inputserver.h"
#include "tests/coreui/uifixture.h"
#include "tests/render/renderfixture.h"

using namespace CoreUI;
using Platform::WindowEvent;

namespace {

class UIInputTest : public RenderTest::NullDisplayTest {
protected:
    void Open(int32_t width, int32_t height, bool fullScreen) {
        SetDesktop(width, height);
        OpenGraphics(fullScreen);
        renderer = RefPtr<UITest::RecordingRenderer>(new UITest::RecordingRenderer);
        server = Input::InputServer::Create();
        server->Open();
        manager = UIManager::Create();
        manager->Open();
        // One button-sized element at the virtual screen's centre, one in its corner.
        uiWindow = Window::Create();
        RefPtr<Canvas> canvas = Canvas::Create();
        canvas->SetWindow(uiWindow);
        uiWindow->SetCanvas(canvas);
        canvas->Register();
        for (const auto& e : {std::make_tuple("centre", 512.0f, 384.0f), std::make_tuple("corner", 20.0f, 20.0f)}) {
            RefPtr<Element> element = Element::Create();
            element->SetId(std::get<0>(e));
            element->SetPosition(float2(std::get<1>(e), std::get<2>(e)));
            element->SetSize(float2(40, 40));
            canvas->AddChild(element);
        }
        log = RefPtr<UITest::EventLog>(new UITest::EventLog);
        log->RegisterAcceptedMessages();
        RefPtr<Messaging::Dispatcher> dispatcher = Messaging::Dispatcher::Create();
        dispatcher->AttachPort(log.Cast<Messaging::Port>());
        uiWindow->SetDispatcher(dispatcher);
        uiWindow->Attach();
    }
    void TearDown() override {
        if (manager) manager->Close();
        manager = nullptr;
        uiWindow = nullptr;
        if (server) server->Close();
        server = nullptr;
        renderer = nullptr;
        NullDisplayTest::TearDown();
    }
    void Push(WindowEvent::Kind kind, int32_t x, int32_t y) {
        WindowEvent e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        e.button = 0;
        window->PushEvent(e);
    }
    /// One game frame: the input frame with the window's events, then the UI's input pass.
    void Frame() {
        server->BeginFrame();
        server->OnFrame();
        graphics->DoWork();
        server->EndFrame();
        server->BeginFrame();
        server->OnFrame();
        manager->ProcessInput();
        server->EndFrame();
    }
    /// Presses and releases the left button at a window pixel; the events that arrived.
    std::string Click(int32_t x, int32_t y) {
        log->events.clear();
        Push(WindowEvent::MouseMove, x, y);
        Push(WindowEvent::MouseButtonDown, x, y);
        Frame();
        Push(WindowEvent::MouseButtonUp, x, y);
        Frame();
        std::string out;
        for (const auto& e : log->events) {
            if (e.type == UIEvent::ButtonDown || e.type == UIEvent::ButtonUp) {
                out += std::string(e.sender.AsCharPtr()) + ":" + std::to_string(e.type) + " ";
            }
        }
        return out;
    }

    RefPtr<UITest::RecordingRenderer> renderer;
    RefPtr<Input::InputServer> server;
    RefPtr<UIManager> manager;
    RefPtr<Window> uiWindow;
    RefPtr<UITest::EventLog> log;
};

TEST_F(UIInputTest, WindowOfTheVirtualScreensSize) {
    Open(1920, 1080, false);
    EXPECT_EQ(Click(512, 384), "centre:11 centre:12 ");
    EXPECT_EQ(Click(20, 20), "corner:11 corner:12 ");
    EXPECT_EQ(Click(300, 300), "");
    EXPECT_FLOAT_EQ(manager->GetMousePixelPosition().x(), 300);
}

TEST_F(UIInputTest, FullScreenOfAnotherAspectTakesTheLetterboxOff) {
    // 1920 x 1080: the 4:3 picture is 1440 wide, 240-pixel bars left and right, scale 1.40625.
    Open(1920, 1080, true);
    const struct {
        int32_t x, y;
        const char* events;
        float virtualX;
    } cases[] = {
        {960, 540, "centre:11 centre:12 ", 512},
        {240 + 28, 28, "corner:11 corner:12 ", 19.9111f},  // the same corner element
        {100, 28, "", -99.5556f},                    // on the left bar: nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(Click(c.x, c.y), c.events);
        EXPECT_NEAR(manager->GetMousePixelPosition().x(), c.virtualX, 1e-2f);
    }
}

}  // namespace
