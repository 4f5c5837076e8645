// Application state machine: switches, the "Exit" latch, the main loop's use of OnFrame,
// and the game state handler's setup modes.
#include "app/statehandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/gameappbase.h"
#include "app/gamestatehandler.h"
#include "game/gameserver.h"
#include "game/worldlifecycle.h"

namespace StateHandlerTest {

// A log shared by every test in this file, so each test, and each loop pass, clears it before
// recording.
std::vector<std::string> events;

class LogHandler : public App::StateHandler {
public:
    // frameResult_ is copied into a std::string and returned unchanged by every OnFrame call.
    LogHandler(const char* name, const char* frameResult) : frameResult_(frameResult) { SetName(name); }
    void EnterState(const String& prev) override {
        events.push_back(std::string("enter ") + GetName().AsCharPtr() + " from '" + prev.AsCharPtr() + "'");
    }
    void LeaveState(const String& next) override {
        events.push_back(std::string("leave ") + GetName().AsCharPtr() + " to '" + next.AsCharPtr() + "'");
    }
    // Counts its calls; the tests use that count to see how many frames the main loop ran in this
    // state.
    String OnFrame() override {
        frames++;
        return String(frameResult_.c_str());
    }
    void SetFrameResult(const char* result) { frameResult_ = result; }
    int frames = 0;

private:
    std::string frameResult_;
};

// Stands in for the base game feature unit.
class FakeWorld : public BaseGameFeature::WorldLifecycle {
public:
    // newGameResult lets a test make NewGame fail; every other world call logs itself and
    // succeeds.
    bool NewGame(const String& level) override {
        events.push_back(std::string("NewGame ") + level.AsCharPtr());
        return newGameResult;
    }
    bool ContinueGame() override {
        events.push_back("ContinueGame");
        return true;
    }
    bool LoadLevel(const String& level) override {
        events.push_back(std::string("LoadLevel ") + level.AsCharPtr());
        return true;
    }
    bool LoadProfileWorld() override {
        events.push_back("LoadProfileWorld");
        return true;
    }
    void CleanupWorld() override { events.push_back("CleanupWorld"); }
    bool newGameResult = true;
};

class StateMachine : public ::testing::Test {
protected:
    void SetUp() override { events.clear(); }
    GameAppBase app;
};

}  // namespace StateHandlerTest

using namespace StateHandlerTest;
using Events = std::vector<std::string>;

TEST(StateHandlerClass, Records) {
    EXPECT_STREQ(App::StateHandler::RTTI.GetName().AsCharPtr(), "App::StateHandler");
    EXPECT_EQ(App::StateHandler::RTTI.GetFourCC(), FourCC("APST"));
    EXPECT_STREQ(BaseGameFeature::GameStateHandler::RTTI.GetName().AsCharPtr(), "BaseGameFeature::GameStateHandler");
    EXPECT_EQ(BaseGameFeature::GameStateHandler::RTTI.GetFourCC(), FourCC("AGST"));
    EXPECT_EQ(BaseGameFeature::GameStateHandler::RTTI.GetParent(), &App::StateHandler::RTTI);
    RefPtr<App::StateHandler> base = App::StateHandler::Create();
    // The base handler's OnFrame returns an empty name, which keeps the current state.
    EXPECT_TRUE(base->OnFrame().IsEmpty());
}

TEST_F(StateMachine, SwitchesPassThePreviousAndNextNames) {
    app.AddStateHandler(new LogHandler("A", ""));
    app.AddStateHandler(new LogHandler("B", ""));
    // The first request has no current state, so A is entered from an empty name.
    app.RequestStateChange("A");
    app.RequestStateChange("B");
    // The old state is left, and told the next name, before the new one is entered and told the
    // previous name.
    EXPECT_EQ(events, (Events{"enter A from ''", "leave A to 'B'", "enter B from 'A'"}));
    EXPECT_STREQ(app.GetCurrentState().AsCharPtr(), "B");
}

TEST_F(StateMachine, ExitLatchesFurtherRequests) {
    app.AddStateHandler(new LogHandler("GameState", ""));
    app.RequestStateChange("GameState");
    // After "Exit" is reached, later requests, including "Exit" again, produce no events and leave
    // both the current and the next state at "Exit". "Exit" still has no handler.
    app.RequestStateChange("Exit");
    app.RequestStateChange("Exit");
    app.RequestStateChange("GameState");
    EXPECT_EQ(events, (Events{"enter GameState from ''", "leave GameState to 'Exit'"}));
    EXPECT_STREQ(app.GetCurrentState().AsCharPtr(), "Exit");
    EXPECT_STREQ(app.GetNextState().AsCharPtr(), "Exit");
    EXPECT_FALSE(app.FindStateHandler("Exit"));
}

TEST_F(StateMachine, FrameResultOfOwnNameOrEmptyKeepsTheState) {
    // Both an empty result and the state's own name keep the state, so the handler runs all three
    // frames with only the final switch.
    for (const char* result : {"", "A"}) {
        SCOPED_TRACE(result);
        // A fresh app for each pass, because a finished run ends in "Exit", which latches every
        // later request.
        GameAppBase local;
        events.clear();
        RefPtr<LogHandler> handler = new LogHandler("A", result);
        local.AddStateHandler(handler);
        local.SetCmdLineArgs(CmdLine(String("-frames 3")));
        local.RequestStateChange("A");
        local.Run();
        EXPECT_EQ(handler->frames, 3);
        // The only switch after entering is the one "-frames" requests at the end.
        EXPECT_EQ(events, (Events{"enter A from ''", "leave A to 'Exit'"}));
    }
}

// A names B on its first frame and B names "Exit" on its first, so each runs exactly once before
// Run returns.
TEST_F(StateMachine, FrameResultNamingAnotherStateSwitches) {
    RefPtr<LogHandler> a = new LogHandler("A", "B");
    RefPtr<LogHandler> b = new LogHandler("B", "Exit");
    app.AddStateHandler(a);
    app.AddStateHandler(b);
    app.RequestStateChange("A");
    app.Run();
    EXPECT_EQ(events, (Events{"enter A from ''", "leave A to 'B'", "enter B from 'A'", "leave B to 'Exit'"}));
    EXPECT_EQ(a->frames, 1);
    EXPECT_EQ(b->frames, 1);
}

TEST_F(StateMachine, RemoveStateHandlersClearsNamesAndTable) {
    app.AddStateHandler(new LogHandler("A", ""));
    app.RequestStateChange("A");
    app.RemoveStateHandlers();
    EXPECT_TRUE(app.GetCurrentState().IsEmpty());
    EXPECT_TRUE(app.GetNextState().IsEmpty());
    EXPECT_FALSE(app.FindStateHandler("A"));
}

class GameStateFixture : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        server = Game::GameServer::Create();
        server->Open();
        handler = BaseGameFeature::GameStateHandler::Create();
        // The handler's OnFrame returns this name while the game goes on.
        handler->SetName("GameState");
    }
    FakeWorld world;
    RefPtr<Game::GameServer> server;
    RefPtr<BaseGameFeature::GameStateHandler> handler;
};

TEST_F(GameStateFixture, SetupModesCallTheWorldAndStartTheServer) {
    struct Case {
        int mode;
        const char* call;
    };
    // The level name is set to "level_2" in every case. Only mode 3 uses it; mode 1 starts
    // "menu_final" regardless.
    for (const Case& c : {Case{1, "NewGame menu_final"}, Case{2, "ContinueGame"}, Case{3, "LoadLevel level_2"},
                          Case{4, "LoadProfileWorld"}}) {
        SCOPED_TRACE(c.mode);
        events.clear();
        // Stopping the server first makes IsStarted reflect only this pass's EnterState.
        server->Stop();
        handler->SetSetupMode(c.mode);
        handler->SetLevelName("level_2");
        handler->EnterState("");
        EXPECT_EQ(events, (Events{c.call}));
        // Entering consumes the level name, leaving it empty.
        EXPECT_TRUE(handler->GetLevelName().IsEmpty());
        EXPECT_TRUE(server->IsStarted());
    }
}

TEST_F(GameStateFixture, FailedNewGameLeavesTheServerStopped) {
    world.newGameResult = false;
    handler->SetSetupMode(BaseGameFeature::GameStateHandler::NewGame);
    handler->EnterState("");
    // When NewGame fails, the server is left unstarted.
    EXPECT_FALSE(server->IsStarted());
}

TEST_F(GameStateFixture, LeavingCleansUpAndStopsTheServer) {
    handler->EnterState("");
    ASSERT_TRUE(server->IsStarted());
    events.clear();
    // Leaving calls CleanupWorld exactly once and stops the server, whatever the next state is.
    handler->LeaveState("Exit");
    EXPECT_EQ(events, (Events{"CleanupWorld"}));
    EXPECT_FALSE(server->IsStarted());
}

TEST_F(GameStateFixture, FrameAsksForExitOnceQuitIsRequested) {
    EXPECT_STREQ(handler->OnFrame().AsCharPtr(), "GameState");
    // Once quit is requested, the next frame asks for "Exit" instead of keeping the state.
    server->SetQuitRequested(true);
    EXPECT_STREQ(handler->OnFrame().AsCharPtr(), "Exit");
}

TEST(GameStateHandlerDeath, UnknownSetupModeIsFatal) {
    RefPtr<BaseGameFeature::GameStateHandler> handler = BaseGameFeature::GameStateHandler::Create();
    // Setup mode 9 falls outside the four modes handled above, so EnterState aborts with the
    // message checked below; the death test runs it in a child process.
    handler->SetSetupMode(9);
    EXPECT_DEATH(handler->EnterState(""), "GameStateHandler: Unknown setup mode !!!");
}
