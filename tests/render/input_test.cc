// The input server: routing by priority and captures, window events arriving through the
// display device as input events one frame later, and the keyboard and mouse state the
// game polls.
#include <gtest/gtest.h>

#include <string>

#include "render/display/displaydevice.h"
#include "render/input/inputserver.h"
#include "tests/render/renderfixture.h"
#include "tests/support/consoleenvironment.h"

namespace {

using Input::InputEvent;
using Input::Key;
using Input::MouseButton;
using Platform::WindowEvent;

// Logs the events it sees as "name:type" and answers `pass`.
class LogHandler : public Input::InputHandler {
public:
    LogHandler(std::string* log, const char* name, bool pass = true) : log_(log), name_(name), pass_(pass) {}
    bool OnEvent(const InputEvent& event) override {
        *log_ += name_ + ":" + std::to_string(event.GetType()) + " ";
        InputHandler::OnEvent(event);
        return pass_;
    }
    void OnReleaseCapture() override {
        *log_ += name_ + ":release ";
        InputHandler::OnReleaseCapture();
    }

private:
    std::string* log_;
    std::string name_;
    bool pass_;
};

TEST(InputServerTest, RoutingByPriorityAndCaptures) {
    RefPtr<Input::InputServer> server = Input::InputServer::Create();
    server->Base::InputServerBase::Open();
    std::string log;
    RefPtr<LogHandler> a = new LogHandler(&log, "a");
    RefPtr<LogHandler> b = new LogHandler(&log, "b");
    RefPtr<LogHandler> first = new LogHandler(&log, "z");
    server->AttachInputHandler(1, a.Get());
    server->AttachInputHandler(1, b.Get());
    server->AttachInputHandler(0, first.Get());
    server->PutEvent(InputEvent(InputEvent::KeyDown));
    EXPECT_EQ(log, "z:4 a:4 b:4 ");

    // A handler that answers false hides the event from the ones after it.
    log.clear();
    RefPtr<LogHandler> stopper = new LogHandler(&log, "s", false);
    server->AttachInputHandler(0, stopper.Get());
    server->PutEvent(InputEvent(InputEvent::KeyUp));
    EXPECT_EQ(log, "z:5 s:5 ");
    server->RemoveInputHandler(stopper.Get());
    server->RemoveInputHandler(stopper.Get());  // not attached: nothing changes
    EXPECT_EQ(server->GetNumHandlers(), 3);

    // With the mouse captured, buttons and the wheel reach only the holder; moves go to all.
    log.clear();
    server->ObtainMouseCapture(b.Get());
    server->PutEvent(InputEvent(InputEvent::MouseButtonDown));
    server->PutEvent(InputEvent(InputEvent::MouseWheelForward));
    server->PutEvent(InputEvent(InputEvent::MouseMove));
    EXPECT_EQ(log, "b:11 b:14 z:7 a:7 b:7 ");

    // A keyboard capture is released by FocusLost before the event goes round.
    log.clear();
    server->ObtainKeyboardCapture(a.Get());
    server->PutEvent(InputEvent(InputEvent::Character));
    EXPECT_EQ(log, "a:6 ");
    log.clear();
    server->PutEvent(InputEvent(InputEvent::FocusLost));
    EXPECT_EQ(log, "b:release a:release z:2 a:2 b:2 ");
    EXPECT_FALSE(server->GetKeyboardCaptureHandler().IsValid());

    log.clear();
    server->ObtainMouseCapture(a.Get());
    server->Reset();
    EXPECT_EQ(log, "a:release z:3 a:3 b:3 ");
    EXPECT_FALSE(server->GetMouseCaptureHandler().IsValid());
    server->Close();
    EXPECT_EQ(server->GetNumHandlers(), 0);
}

class InputTest : public RenderTest::NullDisplayTest {
protected:
    void SetUp() override {
        NullDisplayTest::SetUp();
        SetDesktop(1920, 1080);
        OpenGraphics(false);
        server = Input::InputServer::Create();
        server->Open();
        keyboard = server->GetDefaultKeyboard();
        mouse = server->GetDefaultMouse();
    }
    void TearDown() override {
        keyboard = nullptr;
        mouse = nullptr;
        server->Close();
        server = nullptr;
        NullDisplayTest::TearDown();
    }
    void Push(WindowEvent::Kind kind, int32_t x = 0, int32_t y = 0, int32_t button = 0) {
        WindowEvent e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        e.button = button;
        window->PushEvent(e);
    }
    void PushKey(WindowEvent::Kind kind, int32_t vk) {
        WindowEvent e;
        e.kind = kind;
        e.virtualKey = vk;
        window->PushEvent(e);
    }
    void PushChar(uint32_t c) {
        WindowEvent e;
        e.kind = WindowEvent::Character;
        e.character = c;
        window->PushEvent(e);
    }
    // One frame as the graphics feature unit runs it: the input frame, then the graphics
    // work that pumps the window events for the next frame.
    void Frame() {
        server->BeginFrame();
        server->OnFrame();
        graphics->DoWork();
        server->EndFrame();
    }

    RefPtr<Input::InputServer> server;
    RefPtr<Input::Keyboard> keyboard;
    RefPtr<Input::Mouse> mouse;
};

TEST_F(InputTest, KeysAreSeenTheFrameAfterTheirWindowEvent) {
    PushKey(WindowEvent::KeyDown, 'A');
    PushKey(WindowEvent::KeyDown, 'A');  // auto-repeat
    PushChar('a');
    PushChar('b');
    Frame();  // pumped now, delivered next frame
    EXPECT_FALSE(keyboard->KeyHeld(Key::A));
    Frame();
    EXPECT_TRUE(keyboard->KeyWentDown(Key::A));
    EXPECT_TRUE(keyboard->KeyHeld(Key::A));
    EXPECT_EQ(keyboard->GetCharInput(), "ab");
    PushKey(WindowEvent::KeyDown, 'A');
    Frame();
    Frame();
    EXPECT_TRUE(keyboard->KeyHeld(Key::A));
    EXPECT_FALSE(keyboard->KeyWentDown(Key::A));  // repeats are not new presses
    EXPECT_EQ(keyboard->GetCharInput(), "");

    // Released and pressed again within one frame: went up, not down; the next frame
    // reads it released until another repeat arrives.
    PushKey(WindowEvent::KeyUp, 'A');
    PushKey(WindowEvent::KeyDown, 'A');
    Frame();
    Frame();
    EXPECT_TRUE(keyboard->KeyWentUp(Key::A));
    EXPECT_FALSE(keyboard->KeyWentDown(Key::A));
    EXPECT_TRUE(keyboard->AnyKeyWentUp());
    Frame();
    EXPECT_FALSE(keyboard->KeyHeld(Key::A));
    EXPECT_FALSE(keyboard->AnyKeyWentUp());
}

// Typed characters reach the keyboard as UTF-8 text, whatever their script: Latin-1,
// Cyrillic, beyond the basic plane; a lone surrogate is dropped.
TEST_F(InputTest, TypedCharactersAreUtf8) {
    for (uint32_t c : {uint32_t('a'), 0xE9u, 0x0416u, 0x0456u, 0xD800u, 0x1F600u}) PushChar(c);
    Frame();
    Frame();
    EXPECT_EQ(std::string(keyboard->GetCharInput().AsCharPtr()), "a\xC3\xA9\xD0\x96\xD1\x96\xF0\x9F\x98\x80");
}

TEST_F(InputTest, MouseStateAndFocusChanges) {
    Push(WindowEvent::MouseMove, 512, 384);
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(mouse->GetScreenPosition().x(), 0.5f);
    EXPECT_FLOAT_EQ(mouse->GetScreenPosition().y(), 0.5f);
    // The first position after attach is also the previous one.
    EXPECT_FLOAT_EQ(mouse->GetPreviousPixelPosition().x(), 512.0f);

    Push(WindowEvent::MouseButtonDown, 100, 100, 0);
    Push(WindowEvent::MouseButtonUp, 100, 100, 0);
    Push(WindowEvent::MouseButtonDoubleClick, 100, 100, 0);
    Push(WindowEvent::MouseButtonUp, 100, 100, 0);
    WindowEvent wheel;
    wheel.kind = WindowEvent::MouseWheel;
    wheel.wheelDelta = -120;
    window->PushEvent(wheel);
    Frame();
    Frame();
    EXPECT_TRUE(mouse->ButtonWentDown(MouseButton::LeftButton));
    EXPECT_TRUE(mouse->ButtonDoubleClicked(MouseButton::LeftButton));
    EXPECT_TRUE(mouse->ButtonWentUp(MouseButton::LeftButton));
    EXPECT_TRUE(mouse->WheelBackward());
    EXPECT_FLOAT_EQ(mouse->GetPixelPosition().x(), 100.0f);  // the wheel moves nothing

    PushKey(WindowEvent::KeyDown, 32);
    Push(WindowEvent::MouseButtonDown, 10, 10, 1);
    Frame();
    Frame();
    EXPECT_TRUE(mouse->ButtonHeld(MouseButton::RightButton));
    Push(WindowEvent::FocusLost);
    Frame();
    Frame();
    EXPECT_TRUE(keyboard->KeyWentUp(Key::Space));
    EXPECT_FALSE(keyboard->KeyHeld(Key::Space));
    EXPECT_TRUE(mouse->ButtonWentUp(MouseButton::RightButton));
    EXPECT_FLOAT_EQ(mouse->GetPixelPosition().x(), 0.0f);
    EXPECT_TRUE(mouse->IsFocusLost());
    Push(WindowEvent::Restored);
    Frame();
    Frame();
    EXPECT_FALSE(mouse->IsFocusLost());
}

// The second of two quick clicks comes as a double click (SDL counts the clicks): it is a
// press too, so a game that polls presses sees both clicks, in frames of their own or in one.
TEST_F(InputTest, ADoubleClickIsAlsoAPress) {
    Push(WindowEvent::MouseButtonDown, 100, 100, 0);
    Push(WindowEvent::MouseButtonUp, 100, 100, 0);
    Frame();
    Frame();
    ASSERT_TRUE(mouse->ButtonWentDown(MouseButton::LeftButton));

    Push(WindowEvent::MouseButtonDoubleClick, 100, 100, 0);
    Frame();
    Frame();
    EXPECT_TRUE(mouse->ButtonWentDown(MouseButton::LeftButton));
    EXPECT_TRUE(mouse->ButtonHeld(MouseButton::LeftButton));
    EXPECT_TRUE(mouse->ButtonDoubleClicked(MouseButton::LeftButton));
    Push(WindowEvent::MouseButtonUp, 100, 100, 0);
    Frame();
    Frame();
    EXPECT_TRUE(mouse->ButtonWentUp(MouseButton::LeftButton));
    EXPECT_FALSE(mouse->ButtonWentDown(MouseButton::LeftButton));

    // Both halves of a quick second click before one frame.
    Push(WindowEvent::MouseButtonDoubleClick, 100, 100, 0);
    Push(WindowEvent::MouseButtonUp, 100, 100, 0);
    Frame();
    Frame();
    EXPECT_TRUE(mouse->ButtonWentDown(MouseButton::LeftButton));
    EXPECT_TRUE(mouse->ButtonWentUp(MouseButton::LeftButton));
}

TEST_F(InputTest, ClosingTheWindowRaisesTheQuitRequestOnly) {
    std::string log;
    RefPtr<LogHandler> spy = new LogHandler(&log, "spy");
    server->AttachInputHandler(5, spy.Get());
    Push(WindowEvent::CloseRequested);
    Frame();
    EXPECT_FALSE(server->IsQuitRequested());
    Frame();
    EXPECT_TRUE(server->IsQuitRequested());
    EXPECT_EQ(log, "");
    Frame();
    EXPECT_TRUE(server->IsQuitRequested());  // never cleared
    server->RemoveInputHandler(spy.Get());
}

// A display-event handler whose delivery puts another event, as another thread may.
class ReentrantQueue : public CoreGraphics::ThreadSafeDisplayEventHandler {
public:
    bool HandleEvent(const CoreGraphics::DisplayEvent& event) override {
        delivered.push_back(event.GetEventCode());
        if (event.GetEventCode() == CoreGraphics::DisplayEvent::Paint)
            PutEvent(CoreGraphics::DisplayEvent(CoreGraphics::DisplayEvent::SetFocus));
        return true;
    }
    std::vector<int> delivered;
};

TEST(DisplayEventQueueTest, EventsPutDuringDeliveryWaitForTheNextFrame) {
    RefPtr<ReentrantQueue> queue = new ReentrantQueue;
    EXPECT_FALSE(queue->PutEvent(CoreGraphics::DisplayEvent(CoreGraphics::DisplayEvent::KeyDown)));
    queue->PutEvent(CoreGraphics::DisplayEvent(CoreGraphics::DisplayEvent::Paint));
    queue->HandlePendingEvents();
    EXPECT_EQ(queue->delivered, (std::vector<int>{11, 8}));
    queue->HandlePendingEvents();
    EXPECT_EQ(queue->delivered, (std::vector<int>{11, 8, 9}));
}

}  // namespace
