// Time sources and the time manager: pausing, scaling, frame deltas from the frame timer,
// and saving and restoring the game time through the world database.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "db/dbserver.h"
#include "foundation/framesync/framesynctimer.h"
#include "game/gametimesource.h"
#include "game/win32timemanager.h"
#include "game/win32timesource.h"
#include "io/ioserver.h"
#include "tests/db/dbfixture.h"
#include "tests/support/tempdir.h"

namespace {

TEST(TimeSourceTest, PausesNestAndFrameTimeFollowsWhilePaused) {
    RefPtr<Win32TimeSource> source = Win32TimeSource::Create();
    source->OnAttach();
    source->UpdateTime(0.5, 500);
    EXPECT_DOUBLE_EQ(source->GetTime(), 0.5);

    source->Pause();
    source->Pause();
    source->Continue();
    EXPECT_TRUE(source->IsPaused());
    source->UpdateTime(0.25, 750);
    EXPECT_DOUBLE_EQ(source->GetTime(), 0.5);           // time stands still
    EXPECT_DOUBLE_EQ(source->GetRawFrameTime(), 0.25);  // but the frame time follows
    EXPECT_DOUBLE_EQ(source->GetFrameTime(), 0.0);      // and readers see 0
    EXPECT_EQ(source->GetFrameId(), 500);               // the id of the last running frame

    source->Continue();
    source->UpdateTime(0.125, 875);
    EXPECT_DOUBLE_EQ(source->GetTime(), 0.625);
    EXPECT_DOUBLE_EQ(source->GetFrameTime(), 0.125);
    EXPECT_EQ(source->GetFrameId(), 875);

    // Continue on a running source does not bank a pause.
    source->Continue();
    EXPECT_EQ(source->GetPauseCount(), 0);
    source->Pause();
    EXPECT_TRUE(source->IsPaused());
}

TEST(TimeSourceTest, FrameTimeReadsZeroFromThePauseOnAndTheRawTimeFromTheLastContinue) {
    // Each step, then what GetFrameTime and GetRawFrameTime read right after it.
    struct Step {
        const char* what;
        void (*apply)(Win32TimeSource&);
        double frameTime, rawFrameTime;
    };
    const Step steps[] = {
        {"a frame", [](Win32TimeSource& s) { s.UpdateTime(0.25, 1); }, 0.25, 0.25},
        {"pause", [](Win32TimeSource& s) { s.Pause(); }, 0.0, 0.25},
        {"pause again", [](Win32TimeSource& s) { s.Pause(); }, 0.0, 0.25},
        {"a paused frame", [](Win32TimeSource& s) { s.UpdateTime(0.5, 2); }, 0.0, 0.5},
        {"one continue", [](Win32TimeSource& s) { s.Continue(); }, 0.0, 0.5},
        {"the last continue", [](Win32TimeSource& s) { s.Continue(); }, 0.5, 0.5},
        {"pause, then reset", [](Win32TimeSource& s) { s.Pause(); s.Reset(); }, 0.5, 0.5},
        {"pause, then attach", [](Win32TimeSource& s) { s.Pause(); s.OnAttach(); }, 0.5, 0.5},
        {"a frame", [](Win32TimeSource& s) { s.UpdateTime(0.125, 3); }, 0.125, 0.125},
    };
    RefPtr<Win32TimeSource> source = Win32TimeSource::Create();
    for (const Step& step : steps) {
        step.apply(*source);
        EXPECT_EQ(source->GetFrameTime(), step.frameTime) << step.what;
        EXPECT_EQ(source->GetRawFrameTime(), step.rawFrameTime) << step.what;
    }
}

TEST(TimeSourceTest, FactorScalesTimeButNotFrameTime) {
    RefPtr<Win32TimeSource> source = Win32TimeSource::Create();
    source->SetFactor(2.0f);
    source->UpdateTime(0.25, 250);
    EXPECT_DOUBLE_EQ(source->GetTime(), 0.5);
    EXPECT_DOUBLE_EQ(source->GetFrameTime(), 0.25);
}

TEST(TimeSourceTest, AttachAndResetClearTimeAndPauses) {
    RefPtr<Win32TimeSource> source = Win32TimeSource::Create();
    for (int reset = 0; reset < 2; reset++) {
        source->UpdateTime(1.0, 1000);
        source->Pause();
        if (reset) {
            source->Reset();
        } else {
            source->OnAttach();
        }
        EXPECT_DOUBLE_EQ(source->GetTime(), 0.0);
        EXPECT_FALSE(source->IsPaused());
    }
}

TEST(TimeSourceTest, GameTimeSourceHoldsItsSingletonEntry) {
    EXPECT_FALSE(GameTimeSource::HasInstance());
    {
        RefPtr<GameTimeSource> source = GameTimeSource::Create();
        EXPECT_EQ(GameTimeSource::Instance(), source.Get());
        EXPECT_TRUE(source->IsA(Win32TimeSource::RTTI));
    }
    EXPECT_FALSE(GameTimeSource::HasInstance());
}

// A frame timer driven by hand and an active manager with the game time source.
class TimeManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        timer = FrameSync::FrameSyncTimer::Create();
        timer->Start();
        manager = Win32TimeManager::Create();
        gameTime = GameTimeSource::Create();
    }

    void Frame(double seconds) {
        timer->Update(seconds);
        manager->OnFrame();
    }

    RefPtr<FrameSync::FrameSyncTimer> timer;
    RefPtr<Win32TimeManager> manager;
    RefPtr<GameTimeSource> gameTime;
};

TEST_F(TimeManagerTest, AdvancesSourcesByTheTimerDelta) {
    timer->Update(0.2);
    manager->OnActivate();
    EXPECT_EQ(manager->GetRunningMs(), 200);
    manager->AttachTimeSource(gameTime.Cast<Win32TimeSource>());

    // The first frame's delta is the timer's whole count: nothing was remembered before.
    Frame(0.3);
    EXPECT_EQ(manager->GetFrameMs(), 300);
    EXPECT_EQ(manager->GetRunningMs(), 500);
    EXPECT_DOUBLE_EQ(gameTime->GetTime(), 0.3);
    EXPECT_EQ(gameTime->GetFrameId(), 300);

    manager->SetFactor(2.0f);
    Frame(0.35);
    EXPECT_EQ(manager->GetFrameMs(), 50);
    EXPECT_NEAR(gameTime->GetTime(), 0.4, 1e-9);
    EXPECT_NEAR(gameTime->GetFrameTime(), 0.05, 1e-9);
    EXPECT_FLOAT_EQ(gameTime->GetFactor(), 2.0f);
}

TEST_F(TimeManagerTest, TheStepThatSpansALevelLoadIsNoGameTime) {
    // The game reads the frame timer once a frame, before the level switch; a load begun
    // before the manager's step of that frame reads the same time. Either way the load's
    // two seconds show in the first step that ends after it, and only there.
    for (const bool loadBeforeTheStep : {false, true}) {
        SCOPED_TRACE(loadBeforeTheStep ? "loaded before the frame's step" : "loaded after the frame's step");
        manager->OnActivate();
        manager->AttachTimeSource(gameTime.Cast<Win32TimeSource>());
        timer->Update(0.1);
        if (loadBeforeTheStep) manager->OnLoad();
        manager->OnFrame();
        if (!loadBeforeTheStep) manager->OnLoad();
        EXPECT_NEAR(gameTime->GetTime(), 0.1, 1e-9);

        Frame(2.15);
        EXPECT_NEAR(gameTime->GetTime(), 0.1, 1e-9);
        EXPECT_EQ(gameTime->GetFrameTime(), 0.0);
        EXPECT_FALSE(gameTime->IsPaused());
        Frame(2.2);
        EXPECT_NEAR(gameTime->GetTime(), 0.15, 1e-9);
        EXPECT_NEAR(gameTime->GetFrameTime(), 0.05, 1e-9);
        // A fresh game for the other order.
        manager->OnDeactivate();
        manager = nullptr;
        manager = Win32TimeManager::Create();
        timer = nullptr;
        timer = FrameSync::FrameSyncTimer::Create();
        timer->Start();
    }
}

TEST_F(TimeManagerTest, PauseAndContinueReachEverySource) {
    RefPtr<Win32TimeSource> other = Win32TimeSource::Create();
    manager->OnActivate();
    manager->AttachTimeSource(gameTime.Cast<Win32TimeSource>());
    manager->AttachTimeSource(other);
    Frame(0.1);

    // An overlay over an overlay: two pauses, one continue.
    manager->PauseAllTimeSources();
    manager->PauseAllTimeSources();
    manager->ContinueAllTimeSources();
    Frame(0.2);
    EXPECT_DOUBLE_EQ(gameTime->GetTime(), 0.1);
    EXPECT_DOUBLE_EQ(other->GetTime(), 0.1);
    EXPECT_DOUBLE_EQ(gameTime->GetRawFrameTime(), 0.1);

    manager->ContinueAllTimeSources();
    Frame(0.3);
    EXPECT_NEAR(gameTime->GetTime(), 0.2, 1e-9);
    EXPECT_NEAR(other->GetTime(), 0.2, 1e-9);

    manager->ResetAllTimeSources();
    EXPECT_DOUBLE_EQ(gameTime->GetTime(), 0.0);
}

TEST_F(TimeManagerTest, FindsSourcesByExactClassNameAndDropsThemOnDeactivation) {
    RefPtr<Win32TimeSource> plain = Win32TimeSource::Create();
    manager->OnActivate();
    manager->AttachTimeSource(plain);
    manager->AttachTimeSource(gameTime.Cast<Win32TimeSource>());
    EXPECT_EQ(manager->GetTimeSourceByClassName("GameTimeSource").Get(), gameTime.Get());
    EXPECT_EQ(manager->GetTimeSourceByClassName("Win32TimeSource").Get(), plain.Get());
    EXPECT_FALSE(manager->GetTimeSourceByClassName("gametimesource").IsValid());

    manager->RemoveTimeSource(plain);
    manager->RemoveTimeSource(plain);  // no longer attached: ignored
    EXPECT_EQ(manager->GetNumTimeSources(), 1);

    manager->OnDeactivate();
    EXPECT_FALSE(manager->IsActive());
    EXPECT_EQ(manager->GetNumTimeSources(), 0);
}

TEST_F(TimeManagerTest, HoldsItsSingletonEntry) {
    EXPECT_EQ(Win32TimeManager::Instance(), manager.Get());
    manager = nullptr;
    EXPECT_FALSE(Win32TimeManager::HasInstance());
}

// The game time saved into and restored from a real SQLite world file through the
// database server, as the game does on save and after a level load.
class TimeManagerWorldTest : public TimeManagerTest {
protected:
    void SetUp() override {
        TimeManagerTest::SetUp();
        ioServer = IO::IoServer::Create();
        dbServer = Db::DbServer::Create();
        world = temp.File("world.db4");
        // A world that has other tables but no "TimeSources" yet.
        ASSERT_EQ(DbTest::Sqlite(world, "CREATE TABLE _Globals (Name TEXT PRIMARY KEY);"), "");
        ASSERT_TRUE(dbServer->OpenGameDatabase(world.c_str()));
        manager->OnActivate();
        manager->AttachTimeSource(gameTime.Cast<Win32TimeSource>());
    }
    void TearDown() override {
        manager->OnDeactivate();
        dbServer->CloseDatabases();
        dbServer = nullptr;
        ioServer = nullptr;
    }

    TestSupport::TempDir temp;
    std::string world;
    RefPtr<IO::IoServer> ioServer;
    RefPtr<Db::DbServer> dbServer;
};

TEST_F(TimeManagerWorldTest, WorldWithoutTheTableLeavesSourcesAlone) {
    gameTime->UpdateTime(0.75, 750);
    gameTime->Pause();
    manager->OnLoad();
    EXPECT_DOUBLE_EQ(gameTime->GetTime(), 0.75);
    EXPECT_TRUE(gameTime->IsPaused());
}

TEST_F(TimeManagerWorldTest, SavedTimeReadsBackWithFloatPrecision) {
    gameTime->UpdateTime(1.1, 1100);
    manager->OnSave();
    manager->OnSave();              // a second save replaces the row of the same source
    dbServer->CloseGameDatabase();  // the world is opened exclusively
    EXPECT_EQ(DbTest::Sqlite(world, "SELECT TimeSourceId, printf('%.7f', TimeSourceTime) FROM TimeSources;"),
              "GameTimeSource|1.1000000");

    // A row of a source that is not attached is skipped.
    EXPECT_EQ(DbTest::Sqlite(world, "INSERT INTO TimeSources VALUES ('Win32TimeSource', 5.0);"), "");
    ASSERT_TRUE(dbServer->OpenGameDatabase(world.c_str()));

    gameTime->UpdateTime(3.0, 4100);
    gameTime->SetFactor(2.0f);
    gameTime->Pause();
    manager->OnLoad();
    EXPECT_EQ(gameTime->GetTime(), double(1.1f));
    EXPECT_NE(gameTime->GetTime(), 1.1);
    EXPECT_FALSE(gameTime->IsPaused());
    EXPECT_FLOAT_EQ(gameTime->GetFactor(), 1.0f);
    EXPECT_DOUBLE_EQ(gameTime->GetFrameTime(), 0.0);
}

TEST_F(TimeManagerWorldTest, NoWorldOpenMeansNothingIsReadOrWritten) {
    dbServer->CloseGameDatabase();
    gameTime->UpdateTime(2.0, 2000);
    manager->OnSave();
    manager->OnLoad();
    EXPECT_DOUBLE_EQ(gameTime->GetTime(), 2.0);
    dbServer->CloseDatabases();
    EXPECT_EQ(DbTest::Sqlite(world, "SELECT name FROM sqlite_master WHERE name = 'TimeSources';"), "");
}

}  // namespace
