// Game server and feature unit base: pass order over units and managers, attach and
// remove rules, start and stop, deactivation.
#include "game/gameserver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "game/featureunit.h"
#include "game/managerref.h"
#include "game/manager.h"

namespace GameServerTest {

// Shared log of "tag:event" entries written by every logging unit and manager. Tests clear it
// before the step they check and compare whole sequences, so order is part of each check.
std::vector<std::string> events;

// Manager that logs each callback under its tag. Activate and deactivate call the base first, so
// the base's own state changes happen before the entry is logged.
class LogManager : public Game::Manager {
public:
    // The tag is copied into the std::string, so the caller's text need not outlive the manager.
    explicit LogManager(const char* tag) : tag_(tag) {}
    void OnActivate() override {
        Game::Manager::OnActivate();
        Log("activate");
    }
    void OnDeactivate() override {
        Game::Manager::OnDeactivate();
        Log("deactivate");
    }
    void OnBeginFrame() override { Log("begin"); }
    void OnFrame() override { Log("frame"); }
    void OnEndFrame() override { Log("end"); }
    void OnStart() override { Log("start"); }
    void OnLoad() override { Log("load"); }
    void OnSave() override { Log("save"); }

private:
    // Example: tag "a1" with "frame" logs "a1:frame".
    void Log(const char* what) { events.push_back(tag_ + ":" + what); }
    std::string tag_;
};

// A registered unit, so that the game server can find it by class name.
class LogUnit : public FeatureUnit {
    // The registration lets the server report the unit by its class name, as HasFeatureUnit does
    // below.
    VANTRIS_DECLARE_CLASS(LogUnit)

    void OnActivate() override {
        FeatureUnit::OnActivate();
        Log("activate");
        if (onActivate) onActivate();
    }
    // Logs before the base runs, so the unit's entry comes ahead of the entries of the managers
    // that the base deactivates.
    void OnDeactivate() override {
        Log("deactivate");
        FeatureUnit::OnDeactivate();
    }
    // The hook runs before the base's begin pass, so changes made in it come before this unit's
    // managers get their begin call.
    void OnBeginFrame() override {
        Log("begin");
        if (onBegin) onBegin();
        FeatureUnit::OnBeginFrame();
    }
    void OnFrame() override {
        Log("frame");
        FeatureUnit::OnFrame();
    }
    void OnEndFrame() override {
        Log("end");
        FeatureUnit::OnEndFrame();
    }
    void OnStart() override {
        Log("start");
        FeatureUnit::OnStart();
    }

    // Prefix of every entry this unit logs; MakeUnit replaces the default.
    std::string tag = "unit";
    // Called on every begin pass; tests use it to change the server while a frame is running.
    std::function<void()> onBegin;
    std::function<void()> onActivate;

private:
    void Log(const char* what) { events.push_back(tag + ":" + what); }
};

// Builds a unit through its registered Create and gives it a tag so that log entries tell units
// apart.
RefPtr<LogUnit> MakeUnit(const char* tag) {
    RefPtr<LogUnit> unit = LogUnit::Create();
    unit->tag = tag;
    return unit;
}

// Registered managers, so that the server can find them by class name.
class FoundManager : public Game::Manager {
    // Has no behaviour; the lookup tests only need a manager class that can be found by name.
    VANTRIS_DECLARE_CLASS(FoundManager)
};
// Derives from FoundManager, so a lookup by the base name can also return an instance of this
// class.
class DerivedManager : public FoundManager {
    VANTRIS_DECLARE_CLASS(DerivedManager)
};

// Each test gets an empty log and an opened server, and TearDown closes it before dropping the
// reference.
class GameServerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        server = Game::GameServer::Create();
        server->Open();
    }
    void TearDown() override {
        server->Close();
        server = nullptr;
    }
    RefPtr<Game::GameServer> server;
};

}  // namespace GameServerTest

// Registers the test classes with their names, codes and parents, so lookups by class name can
// find them.
VANTRIS_IMPLEMENT_CLASS(GameServerTest::LogUnit, "gsLU", FeatureUnit)
VANTRIS_IMPLEMENT_CLASS(GameServerTest::FoundManager, "gsFM", Game::Manager)
VANTRIS_IMPLEMENT_CLASS(GameServerTest::DerivedManager, "gsDM", GameServerTest::FoundManager)

using namespace GameServerTest;
using Events = std::vector<std::string>;

// The server is reachable as a singleton only while an instance exists: none before Create, and
// none again once the last reference leaves the inner scope.
TEST(GameServerClass, RecordsAndSingletonEntry) {
    EXPECT_STREQ(Game::GameServer::RTTI.GetName().AsCharPtr(), "Game::GameServer");
    EXPECT_EQ(Game::GameServer::RTTI.GetFourCC(), FourCC("GMSV"));
    EXPECT_STREQ(FeatureUnit::RTTI.GetName().AsCharPtr(), "FeatureUnit");
    EXPECT_EQ(FeatureUnit::RTTI.GetFourCC(), FourCC("GAFE"));
    EXPECT_FALSE(Game::GameServer::HasInstance());
    {
        RefPtr<Game::GameServer> server = Game::GameServer::Create();
        EXPECT_EQ(Game::GameServer::Instance(), server.Get());
    }
    EXPECT_FALSE(Game::GameServer::HasInstance());
}

// Each pass runs over all units before the next pass starts, and within a pass each unit comes
// before its own managers, in attach order.
TEST_F(GameServerFixture, FramePassesFanOutUnitsThenManagers) {
    RefPtr<LogUnit> a = MakeUnit("A");
    RefPtr<LogUnit> b = MakeUnit("B");
    server->AttachFeatureUnit(a);
    a->AttachManager(new LogManager("a1"));
    a->AttachManager(new LogManager("a2"));
    server->AttachFeatureUnit(b);
    b->AttachManager(new LogManager("b1"));
    // The name must match the unit's own class: LogUnit derives from FeatureUnit, yet the base
    // name answers false.
    EXPECT_TRUE(server->HasFeatureUnit("GameServerTest::LogUnit"));
    EXPECT_FALSE(server->HasFeatureUnit("FeatureUnit"));
    // Drops the activation entries logged while attaching, so only the frame is compared.
    events.clear();

    server->OnFrame();
    EXPECT_EQ(events, (Events{"A:begin", "a1:begin", "a2:begin", "B:begin", "b1:begin",  //
                              "A:frame", "a1:frame", "a2:frame", "B:frame", "b1:frame",  //
                              "A:end", "a1:end", "a2:end", "B:end", "b1:end"}));
}

// A unit attaches its managers while it activates (from the blueprints); each later one may
// look for the earlier ones, which is only possible while the server names the unit.
TEST_F(GameServerFixture, TheActivatingUnitIsNamedUntilItIsAttached) {
    RefPtr<LogUnit> a = MakeUnit("A");
    size_t managersSeen = 0;
    bool named = false;
    // Runs inside AttachFeatureUnit and records what the server reports at that moment; it
    // captures by reference because it runs before the attach returns.
    a->onActivate = [&] {
        a->AttachManager(new LogManager("a1"));
        named = server->GetActivatingUnit() == a.Get();
        // A count of 1 shows that the manager attached during activation is already visible
        // through the server's activating unit.
        managersSeen = size_t(server->GetActivatingUnit() ? server->GetActivatingUnit()->GetManagers().Size() : 0);
    };
    EXPECT_EQ(server->GetActivatingUnit(), nullptr);
    server->AttachFeatureUnit(a);
    EXPECT_TRUE(named);
    EXPECT_EQ(managersSeen, 1u);
    // After the attach returns, no unit is activating any more and the unit is listed exactly
    // once.
    EXPECT_EQ(server->GetActivatingUnit(), nullptr);
    EXPECT_EQ(server->GetFeatureUnits().Size(), 1);
}

TEST_F(GameServerFixture, UnitAttachedDuringAPassWaitsForTheNextFrame) {
    RefPtr<LogUnit> a = MakeUnit("A");
    RefPtr<LogUnit> late = MakeUnit("L");
    server->AttachFeatureUnit(a);
    a->onBegin = [&] {
        // The size guard keeps the hook from attaching the late unit again on the second frame.
        if (server->GetFeatureUnits().Size() == 1) server->AttachFeatureUnit(late);
    };
    events.clear();
    server->OnFrame();
    // The late unit is activated at once but gets no frame or end in the frame it joined; the next
    // frame treats it like any other unit.
    EXPECT_EQ(events, (Events{"A:begin", "L:activate", "A:frame", "A:end"}));
    events.clear();
    server->OnFrame();
    EXPECT_EQ(events, (Events{"A:begin", "L:begin", "A:frame", "L:frame", "A:end", "L:end"}));
}

TEST_F(GameServerFixture, UnitRemovedDuringAPassIsSkippedSafely) {
    RefPtr<LogUnit> a = MakeUnit("A");
    RefPtr<LogUnit> b = MakeUnit("B");
    server->AttachFeatureUnit(a);
    server->AttachFeatureUnit(b);
    a->onBegin = [&] { server->RemoveFeatureUnit(b); };
    events.clear();
    server->OnFrame();
    // B is deactivated at removal and gets no later call in the frame that was running.
    EXPECT_EQ(events, (Events{"A:begin", "B:deactivate", "A:frame", "A:end"}));
}

// Start calls OnStart on units and then their managers; Stop calls nothing; and frames still run
// after Stop.
TEST_F(GameServerFixture, StartTellsUnitsStopDoesNotAndFramesGoOn) {
    RefPtr<LogUnit> a = MakeUnit("A");
    server->AttachFeatureUnit(a);
    a->AttachManager(new LogManager("m"));
    events.clear();
    EXPECT_FALSE(server->IsStarted());
    EXPECT_TRUE(server->Start());
    EXPECT_TRUE(server->IsStarted());
    EXPECT_EQ(events, (Events{"A:start", "m:start"}));
    events.clear();
    server->Stop();
    EXPECT_FALSE(server->IsStarted());
    EXPECT_TRUE(events.empty());
    server->OnFrame();
    EXPECT_EQ(events, (Events{"A:begin", "m:begin", "A:frame", "m:frame", "A:end", "m:end"}));
}

TEST_F(GameServerFixture, LoadAndSaveReachEveryManager) {
    RefPtr<LogUnit> a = MakeUnit("A");
    server->AttachFeatureUnit(a);
    a->AttachManager(new LogManager("m"));
    events.clear();
    server->Load();
    server->Save();
    // Only the manager logs, because LogUnit does not override load or save.
    EXPECT_EQ(events, (Events{"m:load", "m:save"}));
}

// The same manager attached twice is listed and activated twice. Removing a manager that was never
// attached changes nothing, and removing the listed one drops a single entry.
TEST(FeatureUnit, AttachTwiceListsTwiceAndRemovingAnUnattachedManagerDoesNothing) {
    events.clear();
    RefPtr<FeatureUnit> unit = FeatureUnit::Create();
    RefPtr<Game::Manager> manager = new LogManager("m");
    RefPtr<Game::Manager> stranger = new LogManager("s");
    unit->AttachManager(manager);
    unit->AttachManager(manager);
    ASSERT_EQ(unit->GetManagers().Size(), 2);
    unit->RemoveManager(stranger);
    EXPECT_EQ(unit->GetManagers().Size(), 2);
    unit->OnFrame();
    EXPECT_EQ(events, (Events{"m:activate", "m:activate", "m:frame", "m:frame"}));
    unit->RemoveManager(manager);
    EXPECT_EQ(unit->GetManagers().Size(), 1);
    EXPECT_EQ(events.back(), "m:deactivate");
}

// Deactivation deactivates and removes managers in attach order, empties the command-line
// arguments, and leaves the unit and its managers inactive.
TEST(FeatureUnit, DeactivationDropsManagersFirstToLastAndClearsArgs) {
    events.clear();
    RefPtr<FeatureUnit> unit = FeatureUnit::Create();
    // Arguments set before activation must be gone after deactivation.
    unit->SetCmdLineArgs(CmdLine(String("-x 10 -fullscreen")));
    unit->OnActivate();
    EXPECT_TRUE(unit->IsActive());
    RefPtr<Game::Manager> first = new LogManager("1");
    RefPtr<Game::Manager> second = new LogManager("2");
    unit->AttachManager(first);
    unit->AttachManager(second);
    events.clear();
    unit->OnDeactivate();
    EXPECT_EQ(events, (Events{"1:deactivate", "2:deactivate"}));
    EXPECT_TRUE(unit->GetManagers().IsEmpty());
    EXPECT_TRUE(unit->GetCmdLineArgs().IsEmpty());
    EXPECT_FALSE(unit->IsActive());
    EXPECT_FALSE(first->IsActive());
}

// Close deactivates units in attach order and leaves the server closed with no units.
TEST(GameServerClose, DeactivatesUnitsFirstToLast) {
    events.clear();
    RefPtr<Game::GameServer> server = Game::GameServer::Create();
    server->Open();
    server->AttachFeatureUnit(MakeUnit("A"));
    server->AttachFeatureUnit(MakeUnit("B"));
    events.clear();
    server->Close();
    EXPECT_EQ(events, (Events{"A:deactivate", "B:deactivate"}));
    EXPECT_FALSE(server->IsOpen());
    EXPECT_TRUE(server->GetFeatureUnits().IsEmpty());
}

// Managers are found by class name on every message; the answers are kept, so every change
// of the units or their managers must be seen by the next look-up.
TEST_F(GameServerFixture, ManagerLookupsFollowEveryChangeOfUnitsAndManagers) {
    const char* base = "GameServerTest::FoundManager";
    const char* derived = "GameServerTest::DerivedManager";
    // With no units, even a registered class gives null, and so does an unknown name.
    EXPECT_EQ(server->FindManager(base), nullptr);
    EXPECT_EQ(server->FindManager("GameServerTest::NoSuchClass"), nullptr);

    RefPtr<LogUnit> a = MakeUnit("A");
    RefPtr<LogUnit> b = MakeUnit("B");
    server->AttachFeatureUnit(a);
    server->AttachFeatureUnit(b);
    EXPECT_EQ(server->FindManager(base), nullptr);
    RefPtr<Game::Manager> inB = DerivedManager::Create();
    b->AttachManager(inB);
    EXPECT_EQ(server->FindManager(base), inB.Get());  // a derived class answers for its base
    EXPECT_EQ(server->FindManager(derived), inB.Get());
    RefPtr<Game::Manager> inA = FoundManager::Create();
    a->AttachManager(inA);
    EXPECT_EQ(server->FindManager(base), inA.Get());  // the first unit's comes first
    EXPECT_EQ(server->FindManager(derived), inB.Get());

    // Once A's manager is gone, the base lookup falls back to B's derived manager.
    a->RemoveManager(inA);
    EXPECT_EQ(server->FindManager(base), inB.Get());
    server->RemoveFeatureUnit(b);  // deactivated: its managers are dropped
    EXPECT_EQ(server->FindManager(base), nullptr);
    server->AttachFeatureUnit(b);
    // Removal dropped B's managers, so the re-attached B finds nothing until one is attached
    // again.
    EXPECT_EQ(server->FindManager(derived), nullptr);
    b->AttachManager(inB);
    EXPECT_EQ(server->FindManager(derived), inB.Get());
    // Deactivating the unit directly, without going through the server, must also empty the
    // lookups.
    b->OnDeactivate();
    EXPECT_EQ(server->FindManager(derived), nullptr);

    // The same buffer holding another name is looked up by its text, not its address.
    a->AttachManager(inA);
    b->AttachManager(inB);
    char name[64];
    // The name is copied into a stack buffer, bounded by its size, so both lookups pass the same
    // pointer.
    std::snprintf(name, sizeof name, "%s", base);
    EXPECT_EQ(server->FindManager(name), inA.Get());
    std::snprintf(name, sizeof name, "%s", derived);
    EXPECT_EQ(server->FindManager(name), inB.Get());

    // Close removes the units, so the base lookup gives null.
    server->Close();
    EXPECT_EQ(server->FindManager(base), nullptr);
}

// A kept manager reference answers as FindManager does after every change of the units or
// their managers, and across servers.
TEST_F(GameServerFixture, KeptManagerReferenceFollowsEveryChange) {
    const char* base = "GameServerTest::FoundManager";
    // Made before any unit exists; it resolves the name against whatever server and managers exist
    // when Get is called.
    Game::ManagerRef kept(base);
    EXPECT_EQ(kept.Get(), nullptr);
    RefPtr<LogUnit> a = MakeUnit("A");
    RefPtr<LogUnit> b = MakeUnit("B");
    server->AttachFeatureUnit(a);
    server->AttachFeatureUnit(b);
    RefPtr<Game::Manager> inB = DerivedManager::Create();
    b->AttachManager(inB);
    EXPECT_EQ(kept.Get(), inB.Get());
    RefPtr<Game::Manager> inA = FoundManager::Create();
    a->AttachManager(inA);
    EXPECT_EQ(kept.Get(), inA.Get());
    a->RemoveManager(inA);
    EXPECT_EQ(kept.Get(), inB.Get());
    server->RemoveFeatureUnit(b);
    EXPECT_EQ(kept.Get(), nullptr);
    server->AttachFeatureUnit(b);
    b->AttachManager(inB);
    EXPECT_EQ(kept.Get(), inB.Get());
    b->OnDeactivate();
    EXPECT_EQ(kept.Get(), nullptr);
    a->AttachManager(inA);
    EXPECT_EQ(kept.Get(), inA.Get());
    server->Close();
    // The last server reference is dropped, and the kept reference must then answer null.
    server = nullptr;
    EXPECT_EQ(kept.Get(), nullptr);

    // A new server (maybe at the old one's address) is asked afresh.
    server = Game::GameServer::Create();
    server->Open();
    RefPtr<LogUnit> c = MakeUnit("C");
    server->AttachFeatureUnit(c);
    RefPtr<Game::Manager> inC = FoundManager::Create();
    c->AttachManager(inC);
    // The kept reference finds the new server's manager without being made again.
    EXPECT_EQ(kept.Get(), inC.Get());
}
