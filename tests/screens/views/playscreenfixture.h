// Shared set-up of the play-screen child view tests: a home folder whose "export:ui/"
// receives a small layout, the widget manager and renderer, the game time source, the global
// attributes, a sound manager stand-in that records the effects asked for, and an interface
// manager whose only screen answers hint requests as a test says.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "coreui/canvas.h"
#include "coreui/render/uirenderer.h"
#include "coreui/uievent.h"
#include "coreui/uimanager.h"
#include "coreui/window.h"
#include "foundation/messaging/port.h"
#include "game/gametimesource.h"
#include "game/globalattrsmanager.h"
#include "game/messages/q2dgamefeature/hint.h"
#include "game/messages/q2dgamefeature/starteffect.h"
#include "io/ioserver.h"
#include "screens/interfacemanagerbase.h"
#include "screens/views/viewcontainer.h"
#include "script/partners.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace PlayScreenTests {

// Keeps the render messages instead of handing them to the graphics interface.
class QuietRenderer : public CoreUI::UIRenderer {
protected:
    void Send(const RefPtr<Messaging::Message>&) override {}
};

// Stands in for the sound manager: the names of the effects it was asked to play.
class SoundTap : public Messaging::Port {
public:
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        if (msg->CheckId(Q2DGameFeature::StartEffect::Id))
            effects.push_back(static_cast<Q2DGameFeature::StartEffect*>(msg.Get())->name.AsCharPtr());
    }
    std::vector<std::string> effects;
};

// The play screen as the interface manager sees it: it records what it is handed and marks
// hint requests handled when `givesHint` is set.
class ScreenStub : public ViewContainer {
public:
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        received.push_back(msg);
        if (msg->CheckId(Q2DGameFeature::Hint::Id)) {
            hintRequests++;
            if (givesHint) msg->SetHandled();
        }
        if (child.IsValid()) child->HandleMessage(msg);
    }
    bool givesHint = false;
    int hintRequests = 0;
    std::vector<RefPtr<Messaging::Message>> received;
    RefPtr<Game::Manager> child;
};

class PlayScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = temp_.File("home");
        std::filesystem::create_directories(home_ + "/export/ui");
        setenv("VANTRIS_HOME", home_.c_str(), 1);
        ioServer_ = IO::IoServer::Create();
        clock_ = GameTimeSource::Create();
        renderer_ = RefPtr<QuietRenderer>(new QuietRenderer);
        manager_ = CoreUI::UIManager::Create();
        manager_->Open();
        attrs_ = GlobalAttrsManager::Create();
        interface_ = InterfaceManagerBase::Create();
        screen_ = RefPtr<ScreenStub>(new ScreenStub);
        interface_->RegisterView(InterfaceManagerBase::PlayScreen, screen_.Cast<ViewContainer>());
        sound_ = RefPtr<SoundTap>(new SoundTap);
        Script::Partners::RegisterService("SoundManager", sound_.Get());
    }
    void TearDown() override {
        Script::Partners::UnregisterService("SoundManager");
        screen_ = nullptr;
        interface_ = nullptr;
        attrs_ = nullptr;
        window_ = nullptr;
        manager_->Close();
        manager_ = nullptr;
        renderer_ = nullptr;
        clock_ = nullptr;
        ioServer_ = nullptr;
        unsetenv("VANTRIS_HOME");
    }

    /// Loads a layout with one window of the title whose canvas holds the element nodes.
    RefPtr<CoreUI::Window> LoadWindow(const std::string& title, const std::string& elements) {
        TestSupport::WriteBytes(home_ + "/export/ui/t.xml",
                                "<?xml version=\"1.0\"?>\n<Layout><Window title=\"" + title +
                                    "\" texture=\"atlas\" xAlign=\"CenterX\" yAlign=\"CenterY\"><Canvas id=\"c\" position=\"0,0\" size=\"1024,768\">" +
                                    elements + "</Canvas></Window></Layout>\n");
        Array<RefPtr<CoreUI::Window>> windows = manager_->LoadLayout("t.xml", true);
        EXPECT_EQ(windows.Size(), 1);
        window_ = windows[0];
        return window_;
    }
    /// Loads a layout of several windows, each given as (title, element nodes).
    Array<RefPtr<CoreUI::Window>> LoadWindows(const std::vector<std::pair<std::string, std::string>>& windows) {
        std::string xml = "<?xml version=\"1.0\"?>\n<Layout>";
        for (const auto& w : windows) {
            xml += "<Window title=\"" + w.first +
                   "\" texture=\"atlas\" xAlign=\"CenterX\" yAlign=\"CenterY\"><Canvas id=\"" + w.first +
                   "_canvas\" position=\"0,0\" size=\"1024,768\">" + w.second + "</Canvas></Window>";
        }
        TestSupport::WriteBytes(home_ + "/export/ui/t.xml", xml + "</Layout>\n");
        Array<RefPtr<CoreUI::Window>> loaded = manager_->LoadLayout("t.xml", true);
        EXPECT_EQ(loaded.Size(), int32_t(windows.size()));
        return loaded;
    }
    RefPtr<CoreUI::Element> Find(const char* id) const { return window_->GetCanvas()->FindChildById(id); }

    /// One interface frame of the given game time.
    void Step(double seconds) {
        clock_->UpdateTime(seconds, ++frameId_);
        manager_->Update();
    }
    /// A left press on the element as the window reports it to its dispatcher.
    static RefPtr<CoreUI::UIEvent> Press(const RefPtr<CoreUI::Element>& sender) {
        RefPtr<CoreUI::UIEvent> event = CoreUI::UIEvent::Create();
        event->SetSender(sender);
        event->SetType(CoreUI::UIEvent::ButtonDown);
        event->SetButton(CoreUI::UIEvent::LeftButton);
        return event;
    }

    TestSupport::TempDir temp_;
    std::string home_;
    RefPtr<IO::IoServer> ioServer_;
    RefPtr<GameTimeSource> clock_;
    int32_t frameId_ = 0;
    RefPtr<QuietRenderer> renderer_;
    RefPtr<CoreUI::UIManager> manager_;
    RefPtr<GlobalAttrsManager> attrs_;
    RefPtr<InterfaceManagerBase> interface_;
    RefPtr<ScreenStub> screen_;
    RefPtr<SoundTap> sound_;
    RefPtr<CoreUI::Window> window_;
};

}  // namespace PlayScreenTests
