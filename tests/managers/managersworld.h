// Shared set-up of the manager tests that need a running game: the small content home of
// tests/game/worldcontent.h (levels menu_final, credits, A, B in a real world database), the
// game server with the base game unit, the 2D graphics unit (the world stage) and the 2D
// game unit, whose managers come from the blueprints (a recorder first, then the managers
// a test names). A stand-in for the screens' interface manager and the recorder write what
// reaches them (loading screen, saves, resets, loads) into one log. Include it in exactly
// one file of a test program (it defines the stand-ins' class records).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/basegamefeatureunit.h"
#include "game/gameserver.h"
#include "game/loaderserver.h"
#include "game/manager.h"
#include "game/messages/q2dgamefeature/showloadscreen.h"
#include "game/userprofile.h"
#include "io/ioserver.h"
#include "scene2d/q2dgamefeatureunit.h"
#include "scene2d/q2dgraphicsfeatureunit.h"
#include "tests/game/worldcontent.h"
#include "tests/support/consoleenvironment.h"
#include "tests/support/tempdir.h"

namespace ManagersTest {

inline std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// Stands in for the screens' interface manager: records the loading-screen requests.
class InterfaceStandIn : public Game::Manager {
    VANTRIS_DECLARE_CLASS(InterfaceStandIn)

    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        if (msg->CheckId(Q2DGameFeature::ShowLoadScreen::Id)) {
            Log().push_back(std::string("screen ") + static_cast<Q2DGameFeature::ShowLoadScreen*>(msg.Get())->mode.AsCharPtr());
        }
    }
};

// The first manager of the 2D game unit: records the world's saves, loads and resets.
class Recorder : public Game::Manager {
    VANTRIS_DECLARE_CLASS(Recorder)

    void OnSave() override { Log().push_back("save " + Level()); }
    void OnLoad() override { Log().push_back("load " + Level()); }
    void OnResetGame() override { Log().push_back("reset"); }
    static std::string Level() { return BaseGameFeatureUnit::Instance()->GetCurrentLevel().AsCharPtr(); }
};

}  // namespace ManagersTest

// The screens' interface manager is found by this registered name.
class InterfaceManager : public ManagersTest::InterfaceStandIn {
    VANTRIS_DECLARE_CLASS(InterfaceManager)
};

// Their class records are in managersworld.cc.
VANTRIS_REGISTER_CLASS(ManagersTest::InterfaceStandIn);
VANTRIS_REGISTER_CLASS(InterfaceManager);
VANTRIS_REGISTER_CLASS(ManagersTest::Recorder);

namespace ManagersTest {

class ManagersWorld : public ::testing::Test {
protected:
    /// Managers of the 2D game unit (registered class names) after the recorder.
    virtual std::vector<std::string> GameManagers() const { return {}; }

    void SetUp() override {
        Log().clear();
        home = temp.File("home");
        data = temp.File("data");
        std::filesystem::create_directories(data);
        std::string blueprints = WorldContent::Blueprints();
        std::string unit = "  <FeatureUnit type=\"Q2DGameFeatureUnit\" cppclass=\"Q2DGameFeatureUnit\">\n"
                           "    <Manager type=\"ManagersTest::Recorder\"/>\n";
        for (const std::string& name : GameManagers()) unit += "    <Manager type=\"" + name + "\"/>\n";
        unit += "  </FeatureUnit>\n";
        blueprints.insert(blueprints.find("</BluePrints>"), unit);
        WorldContent::Make(home, blueprints);
        setenv("VANTRIS_HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        ioServer = IO::IoServer::Create();
        UserProfile::SetAppIdentity("Tamblix", "QuarvelWorld");
        gameServer = Game::GameServer::Create();
        gameServer->Open();
        baseUnit = BaseGameFeatureUnit::Create();
        gameServer->AttachFeatureUnit(baseUnit.Get());
        interface = InterfaceManager::Create();
        baseUnit->AttachManager(interface.Get());
        graphicsUnit = Q2DGraphicsFeatureUnit::Create();
        gameServer->AttachFeatureUnit(graphicsUnit.Get());
        gameUnit = Q2DGameFeatureUnit::Create();
        gameServer->AttachFeatureUnit(gameUnit.Get());
    }
    void TearDown() override {
        if (baseUnit) baseUnit->CleanupWorld();
        gameServer->RemoveFeatureUnit(gameUnit.Get());
        gameServer->RemoveFeatureUnit(graphicsUnit.Get());
        gameServer->RemoveFeatureUnit(baseUnit.Get());
        gameUnit = nullptr;
        graphicsUnit = nullptr;
        interface = nullptr;
        baseUnit = nullptr;
        gameServer->Close();
        gameServer = nullptr;
        ioServer = nullptr;
        unsetenv("VANTRIS_HOME");
        unsetenv("XDG_DATA_HOME");
    }

    /// Folder of a profile in the user folder.
    std::string Folder(const std::string& profile) const { return data + "/Tamblix/QuarvelWorld/" + profile; }
    std::string Level() const { return baseUnit->GetCurrentLevel().AsCharPtr(); }
    /// Runs frames until the pending level switch is done.
    void SwitchTo(const char* level) {
        baseUnit->SetLevelToSwitch(level);
        for (int frame = 0; frame < 10 && !baseUnit->GetLevelToSwitch().IsEmpty(); frame++) gameServer->OnFrame();
        ASSERT_EQ(Level(), level);
    }

    TestSupport::TempDir temp;
    std::string home;
    std::string data;
    RefPtr<IO::IoServer> ioServer;
    RefPtr<Game::GameServer> gameServer;
    RefPtr<BaseGameFeatureUnit> baseUnit;
    RefPtr<InterfaceManager> interface;
    RefPtr<Q2DGraphicsFeatureUnit> graphicsUnit;
    RefPtr<Q2DGameFeatureUnit> gameUnit;
};

}  // namespace ManagersTest
