// Shared set-up of the screen tests: the widget fixture (an open UIManager, a recording
// renderer, the game clock), a user folder of real profiles with the loader server and
// the player-switching manager, and stand-ins for the interface and sound managers that
// log what the screens ask of them. Windows are built in code with the ids a screen uses.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "coreui/elements/text.h"
#include "game/globalattrsmanager.h"
#include "game/loaderserver.h"
#include "game/messages/q2dgamefeature/setescapewindow.h"
#include "game/messages/q2dgamefeature/setinterface.h"
#include "game/messages/q2dgamefeature/showloadscreen.h"
#include "game/messages/q2dgamefeature/starteffect.h"
#include "game/userprofile.h"
#include "io/ioserver.h"
#include "managers/changeplayermanager.h"
#include "render/coreaudio/soundmanager.h"
#include "screens/interfacemanagerbase.h"
#include "tests/coreui/uifixture.h"
#include "tests/support/tempdir.h"

namespace ViewsTest {

inline std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// Logs the interface messages the screens send ("interface MainMenu", "escape 0", ...)
// and then handles them as the real manager does.
class RecordingInterface : public InterfaceManagerBase {
public:
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        if (msg->CheckId(Q2DGameFeature::SetInterface::Id)) {
            Log().push_back(std::string("interface ") +
                            static_cast<Q2DGameFeature::SetInterface*>(msg.Get())->interfaceName.AsCharPtr());
        } else if (msg->CheckId(Q2DGameFeature::SetEscapeWindow::Id)) {
            Log().push_back(std::string("escape ") +
                            (static_cast<Q2DGameFeature::SetEscapeWindow*>(msg.Get())->show ? "1" : "0"));
        } else if (msg->CheckId(Q2DGameFeature::ShowLoadScreen::Id)) {
            Log().push_back(std::string("loadscreen ") +
                            static_cast<Q2DGameFeature::ShowLoadScreen*>(msg.Get())->mode.AsCharPtr());
        }
        InterfaceManagerBase::HandleMessage(msg);
    }
};

// Logs the effects the screens play ("effect click_button").
class RecordingSound : public SoundManager {
public:
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        if (msg->CheckId(Q2DGameFeature::StartEffect::Id)) {
            Log().push_back(std::string("effect ") + static_cast<Q2DGameFeature::StartEffect*>(msg.Get())->name.AsCharPtr());
        }
    }
};

class ScreensWorld : public UITest::UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        Log().clear();
        data = temp.File("data");
        std::filesystem::create_directories(data);
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        ioServer = IO::IoServer::Create();
        UserProfile::SetAppIdentity("Tamblix", "QuarvelWorld");
        interface = RefPtr<RecordingInterface>(new RecordingInterface);
        sound = RefPtr<RecordingSound>(new RecordingSound);
        globals = GlobalAttrsManager::Create();
    }
    void TearDown() override {
        if (players) players->OnDeactivate();
        players = nullptr;
        if (loader) loader->Close();
        loader = nullptr;
        globals = nullptr;
        sound = nullptr;
        interface = nullptr;
        ioServer = nullptr;
        unsetenv("XDG_DATA_HOME");
        UIFixture::TearDown();
    }

    /// Opens the loader server (which picks the profile marked "default") and the players.
    void OpenProfiles() {
        loader = LoaderServer::Create();
        loader->Open();
        players = ChangePlayerManager::Create();
        players->OnActivate();
    }
    std::string Folder(const std::string& profile) const { return data + "/Tamblix/QuarvelWorld/" + profile; }
    /// Writes a player's profile file.
    void WritePlayer(int number, const std::string& nickname, bool isDefault = false) {
        const std::string name = "player_" + std::to_string(number);
        std::filesystem::create_directories(Folder(name));
        RefPtr<UserProfile> profile = UserProfile::Create();
        ASSERT_TRUE(profile->SetName(name.c_str()));
        profile->SetInt("nickname_index", number);
        profile->SetString("nickname", nickname.c_str());
        profile->SetBool("default", isDefault);
        ASSERT_TRUE(profile->Save());
    }
    UserProfile* Current() const { return LoaderServer::Instance()->GetCurrentProfile().Get(); }

    /// Adds an element of a class to the window's canvas.
    template <class T = CoreUI::Element>
    static RefPtr<T> Add(const RefPtr<CoreUI::Window>& window, const char* id, float x, float y, float w, float h) {
        RefPtr<T> e = T::Create();
        e->SetId(id);
        e->SetPosition(float2(x, y));
        e->SetSize(float2(w, h));
        window->GetCanvas()->AddChild(e.template Cast<CoreUI::Element>());
        return e;
    }
    static RefPtr<CoreUI::Element> Child(const RefPtr<CoreUI::Window>& window, const char* id) {
        return window->GetCanvas()->FindChildById(id);
    }
    /// Sends a UIEvent from the element to the view.
    static void Event(Messaging::Dispatcher* view, const RefPtr<CoreUI::Element>& sender, int32_t type,
                      int32_t button = CoreUI::UIEvent::LeftButton) {
        RefPtr<CoreUI::UIEvent> e = CoreUI::UIEvent::Create();
        e->SetSender(sender);
        e->SetType(type);
        e->SetButton(button);
        view->HandleMessage(e.Cast<Messaging::Message>());
    }
    static void Press(Messaging::Dispatcher* view, const RefPtr<CoreUI::Element>& sender) {
        Event(view, sender, CoreUI::UIEvent::ButtonDown);
    }

    TestSupport::TempDir temp;
    std::string data;
    RefPtr<IO::IoServer> ioServer;
    RefPtr<RecordingInterface> interface;
    RefPtr<RecordingSound> sound;
    RefPtr<GlobalAttrsManager> globals;
    RefPtr<LoaderServer> loader;
    RefPtr<ChangePlayerManager> players;
};

}  // namespace ViewsTest
