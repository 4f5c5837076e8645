// Shared set-up of the message-window tests: a real "windows.xml" with one 200 x 100
// window per category (the hero window with two portraits, the close-up with a
// "closeButton"), the open UI manager, the scene input manager and the global attributes,
// and the message manager with a small texts table in place of the texts manager.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "coreui/canvas.h"
#include "coreui/uievent.h"
#include "db/attr/attributes.h"
#include "game/globalattrsmanager.h"
#include "game/messages/q2dgamefeature/closecinematicwindow.h"
#include "game/messages/q2dgamefeature/closetutor.h"
#include "io/ioserver.h"
#include "scene2d/q2dinputmanager.h"
#include "screens/messages/messagemanagerbase.h"
#include "tests/coreui/uifixture.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace MessagesWorld {

// Text Guids of the fixture: their last two digits name them.
inline Guid G(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-0000000000%02d", n);
    return Guid::FromString(text);
}

// The manager with a small texts table in place of the texts manager, on a chosen level.
class Messages : public MessageManagerBase {
public:
    std::map<int, std::pair<std::string, std::string>> texts;  // n -> (window type, text)
    String level = "demo_hall";

protected:
    String TextWindowType(const Guid& text) const override {
        for (const auto& [n, row] : texts)
            if (G(n) == text) return row.first.c_str();
        return String();
    }
    bool LookUpText(const Guid& text, String& string) const override {
        for (const auto& [n, row] : texts)
            if (G(n) == text) string = row.second.c_str();
        return !string.IsEmpty();
    }
    String CurrentLevel() const override { return level; }
};

// One window per category, each a 200 x 100 canvas of its own place on the screen.
inline std::string WindowsXml() {
    std::string xml = "<Layout>\n";
    int i = 0;
    for (const char* title : {"NPC", "Hero", "Hint", "Tutorial", "CloseUp", "Cinematic", "Grimoire", "Dream"}) {
        const int x = 150 + (i % 4) * 240, y = 150 + (i / 4) * 300;
        i++;
        xml += std::string("<Window xAlign=\"LeftSide\" yAlign=\"UpSide\" title=\"") + title + "\" texture=\"w.png\">"
               "<Canvas id=\"canvas\" position=\"" + std::to_string(x) + "," + std::to_string(y) + "\" size=\"200,100\">"
               "<Element id=\"background\" position=\"0,0\" size=\"200,100\"/>"
               "<Element id=\"text\" position=\"0,0\" size=\"160,60\"/>";
        if (std::string(title) == "Hero") {
            xml += "<Element id=\"anna_avatar\" position=\"0,0\" size=\"40,40\"/>"
                   "<Element id=\"default_avatar\" position=\"0,0\" size=\"40,40\"/>";
        }
        if (std::string(title) == "CloseUp") xml += "<Element id=\"closeButton\" position=\"90,-40\" size=\"20,20\"/>";
        xml += "</Canvas></Window>\n";
    }
    return xml + "</Layout>\n";
}

enum Text { Npc = 1, Npc2, Hero, Hint, Tutorial, CloseUp, Cinematic, Grimoire, NotSet, Untyped, NoWindow, Missing };

class MessageManagerTest : public UITest::UIFixture {
public:
    void SetUp() override {
        home_ = temp_.File("home");
        std::filesystem::create_directories(home_ + "/export/ui");
        setenv("VANTRIS_HOME", home_.c_str(), 1);
        io_ = IO::IoServer::Create();
        UIFixture::SetUp();
        input = Q2DInputManager::Create();
        globals = GlobalAttrsManager::Create();
    }
    void TearDown() override {
        if (messages.IsValid()) messages->OnDeactivate();
        messages = nullptr;
        globals = nullptr;
        input = nullptr;
        UIFixture::TearDown();
        io_ = nullptr;
        unsetenv("VANTRIS_HOME");
    }
    void Start(const std::string& layout = WindowsXml()) {
        TestSupport::WriteBytes(home_ + "/export/ui/windows.xml", layout);
        messages = RefPtr<Messages>(new Messages);
        messages->texts = {{Npc, {"NPC", "Welcome to the hall."}},
                           {Npc2, {"NPC", "Mind the clock."}},
                           {Hero, {"Hero", "Where did I leave that key?"}},
                           {Hint, {"Hint", "Look near the clock."}},
                           {Tutorial, {"Tutorial", "Click things to look at them."}},
                           {CloseUp, {"CloseUp", "x"}},
                           {Cinematic, {"Cinematic", "Long ago..."}},
                           {Grimoire, {"Grimoire", "A page."}},
                           {NotSet, {"NotSet", "never"}},
                           {Untyped, {"", "never"}},
                           {NoWindow, {"Scroll", "never"}},
                           {Missing, {"NPC", ""}}};
        messages->OnActivate();
    }
    int32_t Show(int n) { return messages->ShowMessage(G(n), 0.0f); }
    bool Showing(const char* title) const {
        RefPtr<CoreUI::BaseTextWindow> window = messages->GetWindow(title);
        return window.IsValid() && !window->GetWindow()->IsHidden();
    }
    /// Frames long enough for a shown text to end its animation and become dismissable.
    void Wait() {
        for (int i = 0; i < 3; i++) {
            Tick(4.0);
            manager->Update();
            messages->OnFrame();
        }
    }
    float2 CentreOf(const char* title) const {
        return messages->GetWindow(title)->GetWindow()->GetCanvas()->GetPosition();
    }
    void Send(const RefPtr<Messaging::Message>& msg) { messages->HandleMessage(msg); }
    void PressCloseButton() {
        RefPtr<CoreUI::UIEvent> event = CoreUI::UIEvent::Create();
        event->SetSender(messages->GetWindow("CloseUp")->GetWindow()->GetCanvas()->FindChildById("closeButton"));
        event->SetType(CoreUI::UIEvent::ButtonDown);
        event->SetButton(CoreUI::UIEvent::LeftButton);
        Send(event.Get());
    }

    TestSupport::TempDir temp_;
    std::string home_;
    RefPtr<IO::IoServer> io_;
    RefPtr<Q2DInputManager> input;
    RefPtr<GlobalAttrsManager> globals;
    RefPtr<Messages> messages;
};

}  // namespace MessagesWorld
