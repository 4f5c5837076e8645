// Shared set-up of the screens tests: a home folder whose "export:ui/" holds the layouts a
// test writes, the game clock under a time manager (so the overlays can pause it), an open
// UI manager, and a graphics interface whose handler keeps what it is sent and stands in for
// the UI renderer's side of the load request: it keeps one request at a time and completes it
// at the end of a drawn frame once it is ready, as the renderer does.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "coreui/render/messages/loadfinished.h"
#include "coreui/render/uirenderer.h"
#include "coreui/uimanager.h"
#include "game/gametimesource.h"
#include "game/win32timemanager.h"
#include "io/ioserver.h"
#include "render/display/graphicshandler.h"
#include "render/display/graphicsinterface.h"
#include "render/display/messages/getcurrentdisplaymode.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace ScreensTest {

class RendererStandIn : public Graphics::GraphicsHandler {
public:
    bool HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        messages.push_back(msg);
        if (msg->CheckId(CoreUI::LoadFinished::Id)) {
            // One request at a time; later ones are dropped until it completes.
            if (!pending.IsValid()) pending = RefPtr<CoreUI::LoadFinished>(static_cast<CoreUI::LoadFinished*>(msg.Get()));
        } else if (msg->CheckId(Graphics::GetCurrentDisplayMode::Id)) {
            // A 1280 x 768 screen with the game letterboxed 128 pixels from each side.
            CoreGraphics::DisplayMode mode(0, 0, 1280, 768, CoreGraphics::PixelFormat::X8R8G8B8);
            mode.SetLetterboxOffsetX(128.0f);
            static_cast<Graphics::GetCurrentDisplayMode*>(msg.Get())->SetDisplayMode(mode);
        }
        return true;
    }
    /// The end of a drawn frame: a ready request is completed and let go.
    void DrawFrame() {
        if (!pending.IsValid() || !pending->ready) return;
        pending->done = true;
        pending->SetHandled();
        pending = nullptr;
    }
    int Requests() const {
        int count = 0;
        for (const RefPtr<Messaging::Message>& msg : messages) count += msg->CheckId(CoreUI::LoadFinished::Id) ? 1 : 0;
        return count;
    }

    std::vector<RefPtr<Messaging::Message>> messages;
    RefPtr<CoreUI::LoadFinished> pending;
};

class Graphics : public ::Graphics::GraphicsInterface {
public:
    explicit Graphics(const RefPtr<RendererStandIn>& handler) { handler_ = handler.Cast<::Graphics::GraphicsHandler>(); }
    ~Graphics() override { handler_ = nullptr; }
};

class ScreensWorld : public ::testing::Test {
protected:
    void SetUp() override {
        home = temp.File("home");
        std::filesystem::create_directories(home + "/export/ui");
        setenv("VANTRIS_HOME", home.c_str(), 1);
        io = IO::IoServer::Create();
        renderer = RefPtr<RendererStandIn>(new RendererStandIn);
        graphics = RefPtr<Graphics>(new Graphics(renderer));
        clock = GameTimeSource::Create();
        timeManager = Win32TimeManager::Create();
        timeManager->AttachTimeSource(clock.Cast<Win32TimeSource>());
        uiRenderer = CoreUI::UIRenderer::Create();
        ui = CoreUI::UIManager::Create();
        ui->Open();
    }
    void TearDown() override {
        ui->Close();
        ui = nullptr;
        uiRenderer = nullptr;
        timeManager = nullptr;
        clock = nullptr;
        graphics = nullptr;
        renderer = nullptr;
        io = nullptr;
        unsetenv("VANTRIS_HOME");
    }

    void WriteLayout(const std::string& name, const std::string& text) {
        TestSupport::WriteBytes(home + "/export/ui/" + name, text);
    }
    /// A layout of centred windows, each given as title and the canvas's elements.
    void WriteWindows(const std::string& name, const std::vector<std::pair<std::string, std::string>>& windows) {
        std::string text = "<Layout>";
        for (const auto& [title, elements] : windows) {
            text += "<Window xAlign=\"CenterX\" yAlign=\"CenterY\" title=\"" + title + "\" texture=\"ui/test\">"
                    "<Canvas id=\"" + title + "_canvas\" position=\"0,0\" size=\"1024,768\">" + elements +
                    "</Canvas></Window>";
        }
        WriteLayout(name, text + "</Layout>");
    }
    /// Starts a game frame of the given length.
    void Tick(double seconds) { clock->UpdateTime(seconds, ++frameId); }

    TestSupport::TempDir temp;
    std::string home;
    RefPtr<IO::IoServer> io;
    RefPtr<RendererStandIn> renderer;
    RefPtr<Graphics> graphics;
    RefPtr<GameTimeSource> clock;
    RefPtr<Win32TimeManager> timeManager;
    RefPtr<CoreUI::UIRenderer> uiRenderer;
    RefPtr<CoreUI::UIManager> ui;
    int frameId = 0;
};

}  // namespace ScreensTest
