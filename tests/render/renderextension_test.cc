// The render extension contract: the graphics handler calls the servers built above the
// render library at the fixed points of open, set-up, frame, device loss, messages and
// shutdown, in this order.
#include <gtest/gtest.h>

#include <string>

#include "render/display/messages/getfps.h"
#include "render/display/messages/linkelementtocursor.h"
#include "render/display/messages/magicchangeimage.h"
#include "render/display/messages/setfullscreen.h"
#include "render/display/renderextension.h"
#include "render/resources/resourcemanager.h"
#include "tests/render/renderfixture.h"
#include "tests/support/consoleenvironment.h"

namespace {

// The extension is built by the registered factory, not by the test, so its calls are logged into
// this global, which each step clears first.
std::string calls;

// Appends one word per hook, so a whole sequence of calls can be compared as a single string.
class LoggingExtension : public Graphics::RenderExtension {
public:
    void CreateServers() override { calls += "create "; }
    void CreateRenderers() override { calls += "renderers "; }
    void AttachMappers(Resources::ResourceManager& manager) override {
        // Logs whether the resource manager was already open when the mappers were attached; the
        // test expects it open.
        calls += manager.IsOpen() ? "mappers " : "mappers(closed) ";
    }
    void OpenServers() override { calls += "open "; }
    void CloseRenderers() override { calls += "closeRenderers "; }
    void CloseFonts() override { calls += "closeFonts "; }
    void ReleaseServers() override { calls += "release "; }
    void Update(double) override { calls += "update "; }
    void Render() override { calls += "render "; }
    void OnLostDevice() override { calls += "lost "; }
    void OnResetDevice() override { calls += "reset "; }
    bool HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        calls += "message ";
        // Claims only link-element-to-cursor messages, so the handler's answer for any other
        // message is false.
        return msg->CheckId(Graphics::LinkElementToCursor::Id);
    }
    // A fixed non-whole rate lets the GetFPS message show that it truncates, giving 59 rather than
    // rounding to 60.
    float GetFramesPerSecond() override { return 59.9f; }
    void ChangeEmitterImage(const int32_t values[5]) override { calls += "image" + std::to_string(values[0]) + " "; }
    void ClearTextCache() override { calls += "texts "; }
};

// Registration runs during static initialization, before any test; the stored result lets the test
// assert that it succeeded.
const bool registered = Graphics::RegisterRenderExtension([]() -> std::unique_ptr<Graphics::RenderExtension> {
    return std::make_unique<LoggingExtension>();
});

class RenderExtensionTest : public RenderTest::NullDisplayTest {};

TEST_F(RenderExtensionTest, HandlerCallsTheExtensionInOrder) {
    ASSERT_TRUE(registered);
    SetDesktop(1920, 1080);
    calls.clear();
    OpenGraphics(false);
    // Opening the graphics front creates the servers, then the renderers, attaches the mappers and
    // only then opens the servers.
    EXPECT_EQ(calls, "create renderers mappers open ");
    ASSERT_NE(Graphics::GetActiveRenderExtension(), nullptr);

    calls.clear();
    // One DoWork makes exactly one update followed by one render.
    graphics->DoWork();
    EXPECT_EQ(calls, "update render ");

    calls.clear();
    RefPtr<Graphics::SetFullScreen> full = Graphics::SetFullScreen::Create();
    full->SetFullScreenFlag(true);
    graphics->Send(full.Get());
    // Switching to full screen loses and resets the device, and after the reset the cached text is
    // cleared.
    EXPECT_EQ(calls, "lost reset texts ");

    calls.clear();
    RefPtr<Graphics::GetFPS> fps = Graphics::GetFPS::Create();
    graphics->Send(fps.Get());
    EXPECT_EQ(fps->GetFramesPerSecond(), 59);  // truncated
    RefPtr<Graphics::MagicChangeImage> image = Graphics::MagicChangeImage::Create();
    image->SetValue(0, 42);
    graphics->Send(image.Get());
    RefPtr<Graphics::LinkElementToCursor> link = Graphics::LinkElementToCursor::Create();
    EXPECT_TRUE(graphics->GetHandler()->HandleMessage(link.Get()));
    EXPECT_FALSE(graphics->GetHandler()->HandleMessage(Messaging::Message::Create()));
    // GetFPS adds nothing to the log, MagicChangeImage passes its first value through, and each
    // direct HandleMessage call logs one "message".
    EXPECT_EQ(calls, "image42 message message ");

    calls.clear();
    graphics->Close();
    graphics = nullptr;
    // Shutdown closes renderers, then fonts, then releases the servers, and leaves no active
    // extension behind.
    EXPECT_EQ(calls, "closeRenderers closeFonts release ");
    EXPECT_EQ(Graphics::GetActiveRenderExtension(), nullptr);
}

}  // namespace
