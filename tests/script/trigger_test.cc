// Triggers and the triggers manager on a real world: states loaded and saved (repeat,
// always running, the running statement), the two frame passes, blocking and suspension,
// starting and completing from scripts, and a save and reload in the middle of a running
// block that resumes at the saved statement. Frames advance the game clock by fixed steps.
#include <gtest/gtest.h>

#include "script/trigger.h"
#include "tests/script/scriptworld.h"
#include "tests/support/consoleenvironment.h"

namespace {

using namespace ScriptTest;

// Counter 50 ("switch", 0..5) decides when trigger 1 fires; counter 51 ("hits", 0..100)
// counts the statements it runs. Block 200: hits + 1; wait 1 s; show d1; hits + 1.
const std::string kCounters = CounterRow(50, "switch", 0, 5) + CounterRow(51, "hits", 0, 100);
const std::string kHits = "IncreaseCounter counter=" + G(51);
const std::string kScript = Cond(100, 1, "Atom", "ConditionEqual counter=" + G(50) + " value=1") +
                            Stmt(200, 10, "List", Refs({11, 12, 13, 14})) + Stmt(200, 11, "Action", kHits) +
                            Stmt(200, 12, "Action", "Wait time=1") + Stmt(200, 13, "Action", "SetVisible entity=" + E(3)) +
                            Stmt(200, 14, "Action", kHits);

TriggerSpec Watch() {
    TriggerSpec t;
    t.guid = 1;
    t.name = "watch";
    t.conditionBlock = 100;
    t.conditionRef = 1;
    t.statementBlock = 200;
    t.statementRef = 10;
    return t;
}

class TriggerTest : public ScriptWorldTest {
protected:
    int32_t Hits() const { return CounterManager::Instance()->GetCounter(Guid::FromString(G(51).c_str()))->GetValue(); }
    void SetSwitch(int value) { CounterManager::Instance()->SetCounterValue(Guid::FromString(G(50).c_str()), value); }
    /// The condition holds for exactly one frame.
    void Fire() {
        SetSwitch(1);
        Frame(0.5);
        SetSwitch(0);
    }
};

TEST_F(TriggerTest, AFiredTriggerRunsInTheNextFrameWaitsAndCompletes) {
    Start(kScript, kCounters + TriggerRow(Watch()));
    ASSERT_TRUE(FindTrigger(1)->IsActivated());
    Frames(2, 0.5);
    EXPECT_EQ(State(1), Trigger::NotStarted);
    Fire();
    EXPECT_EQ(Hits(), 0);  // pending, flagged ready
    EXPECT_EQ(TriggersManager::Instance()->GetNumPending(), 1);
    Frame(0.5);  // first run: hits + 1, the wait starts
    EXPECT_EQ(Hits(), 1);
    EXPECT_EQ(State(1), Trigger::Running);
    EXPECT_EQ(TriggersManager::Instance()->GetNumPending(), 0);
    Frame(0.5);  // 0.5 s of the second
    EXPECT_EQ(Hits(), 1);
    EXPECT_TRUE(LogOf("d1").empty());
    Frame(0.5);  // 1.0 s: the wait ends and the rest runs in the same frame
    EXPECT_EQ(Hits(), 2);
    EXPECT_EQ(LogOf("d1"), (std::vector<std::string>{"d1: SetVisibilityMsg show"}));
    EXPECT_EQ(State(1), Trigger::Completed);
}

TEST_F(TriggerTest, TwoTriggersThatFireTogetherRunTogetherInTheNextFrame) {
    TriggerSpec second = Watch();
    second.guid = 2;
    second.name = "second";
    second.statementRef = 11;  // just "hits + 1": a root action row
    Start(kScript, kCounters + TriggerRow(Watch()) + TriggerRow(second));
    Fire();
    EXPECT_EQ(Hits(), 0);
    Frame(0.1);
    EXPECT_EQ(Hits(), 2);
    EXPECT_EQ(State(2), Trigger::Completed);
}

TEST_F(TriggerTest, SavingInTheMiddleOfABlockResumesAtTheNextStatement) {
    Start(kScript, kCounters + TriggerRow(Watch()));
    Fire();
    Frame(0.5);  // waiting in statement 2 (index 1)
    ASSERT_EQ(State(1), Trigger::Running);
    Stop();  // saves: the wait is finished at once and the block stands on index 2
    EXPECT_EQ(Sql("SELECT State, CurrentAction FROM _Instance_Trigger;"), "running|2");
    EXPECT_EQ(Sql("SELECT Value FROM _Instance_Counters WHERE Name = 'hits';"), "1");

    Restart("A");
    ASSERT_TRUE(FindTrigger(1)->IsActivated());
    EXPECT_TRUE(LogOf("d1").empty());
    Frame(0.1);  // resumes with "show d1" without starting over
    EXPECT_EQ(LogOf("d1"), (std::vector<std::string>{"d1: SetVisibilityMsg show"}));
    EXPECT_EQ(Hits(), 2);
    EXPECT_EQ(State(1), Trigger::Completed);
    Stop();
    EXPECT_EQ(Sql("SELECT State, CurrentAction FROM _Instance_Trigger;"), "completed|-1");
}

TEST_F(TriggerTest, ASaveThatKeepsTheLevelLeavesTheRunningBlockRunning) {
    Start(kScript, kCounters + TriggerRow(Watch()));
    Fire();
    Frame(0.5);  // the wait (statement index 1) starts
    ASSERT_TRUE(baseUnit_->SaveGame());
    EXPECT_TRUE(FindTrigger(1)->IsActivated());
    EXPECT_EQ(State(1), Trigger::Running);
    EXPECT_TRUE(LogOf("d1").empty()) << "the wait was cut short by the save";
    Frame(0.5);
    EXPECT_TRUE(LogOf("d1").empty());
    Frame(0.5);  // the wait ends after its full second
    EXPECT_EQ(LogOf("d1"), (std::vector<std::string>{"d1: SetVisibilityMsg show"}));
    EXPECT_EQ(Hits(), 2);
    EXPECT_EQ(State(1), Trigger::Completed);
}

TEST_F(TriggerTest, LoadedStatesAndWhatASaveWritesBack) {
    struct Case {
        std::string state;
        std::string currentAction;
        bool alwaysRunning;
        bool repeat;
        int32_t loaded;
        std::string saved;  // "" when the row keeps what it had
    };
    const std::vector<Case> cases = {
        {"", "", false, false, Trigger::NotStarted, "notstarted|-1"},
        {"completed", "", false, false, Trigger::Completed, "completed|"},  // not activated: not written
        {"completed", "", true, false, Trigger::Completed, "completed|"},
        {"running", "", true, false, Trigger::AlwaysRunningState, "running|"},  // never written back
        {"notstarted", "", false, true, Trigger::NotStarted, "notstarted|-1"},
    };
    for (const Case& c : cases) {
        TriggerSpec t = Watch();
        t.state = c.state;
        t.currentAction = c.currentAction;
        t.alwaysRunning = c.alwaysRunning;
        t.repeat = c.repeat;
        t.statementRef = 11;
        Start(kScript, kCounters + TriggerRow(t));
        EXPECT_EQ(State(1), c.loaded) << "state '" << c.state << "'";
        EXPECT_EQ(FindTrigger(1)->GetCurrentAction(), -1);
        Stop();
        EXPECT_EQ(Sql("SELECT State, CurrentAction FROM _Instance_Trigger;"), c.saved) << "state '" << c.state << "'";
    }
}

// A damaged world may hold a running trigger at any negative statement: it reads as -1,
// whether the world is saved again before the trigger's first frame or the trigger runs.
TEST_F(TriggerTest, ANegativeSavedStatementReadsAsNoStatement) {
    for (const std::string currentAction : {"-1", "-2", "-5", "-2147483648"}) {
        SCOPED_TRACE("CurrentAction " + currentAction);
        TriggerSpec t = Watch();
        t.state = "running";
        t.currentAction = currentAction;
        Start(kScript, kCounters + TriggerRow(t));
        EXPECT_EQ(FindTrigger(1)->GetCurrentAction(), -1);
        Stop();
        EXPECT_EQ(Sql("SELECT State, CurrentAction FROM _Instance_Trigger;"), "completed|-1");

        Start(kScript, kCounters + TriggerRow(t));
        Frame(0.5);  // the block starts at its first statement
        EXPECT_EQ(Hits(), 1);
        EXPECT_EQ(State(1), Trigger::Running);
        Stop();
    }
}

TEST_F(TriggerTest, AnUnknownStateTextOrAMissingTableIsFatal) {
    TriggerSpec t = Watch();
    t.state = "bogus";
    EXPECT_DEATH(Start(kScript, kCounters + TriggerRow(t)),
                 "Script::Trigger::StringToState\\(\\):\n\nNot supported state string: 'bogus'.*trigger 'watch'");
    EXPECT_DEATH(
        {
            Start(kScript, kCounters + "DROP TABLE _Instance_Trigger;");
        },
        "Can't open triggers table!");
}

TEST_F(TriggerTest, AlwaysRunningBlocksLoopEveryFrameWithoutConditions) {
    TriggerSpec t = Watch();
    t.alwaysRunning = true;
    t.statementRef = 11;
    Start(kScript, kCounters + TriggerRow(t));
    Frames(3);
    EXPECT_EQ(Hits(), 3);
    EXPECT_EQ(State(1), Trigger::AlwaysRunningState);
}

TEST_F(TriggerTest, ARepeatingTriggerIsArmedAgainAfterItsBlockAndFiresAgain) {
    TriggerSpec t = Watch();
    t.repeat = true;
    t.statementRef = 11;
    Start(kScript, kCounters + TriggerRow(t));
    Fire();
    Frame();
    EXPECT_EQ(Hits(), 1);
    EXPECT_EQ(State(1), Trigger::NotStarted);
    Fire();
    Frame();
    EXPECT_EQ(Hits(), 2);
}

TEST_F(TriggerTest, ScriptsStartAndCompleteTriggers) {
    // Trigger 3 (no conditions) stops itself in the middle of its block; trigger 4 repeats
    // and is completed from trigger 5, which is started by trigger 6's ForseTrigger.
    const std::string script = kScript + Stmt(300, 30, "List", Refs({31, 32, 33})) + Stmt(300, 31, "Action", kHits) +
                               Stmt(300, 32, "Action", "StopTrigger triggerguid=" + G(3)) + Stmt(300, 33, "Action", kHits) +
                               Stmt(300, 40, "List", Refs({41})) +
                               Stmt(300, 41, "Action", "StopTrigger triggerguid=" + G(4)) +
                               Stmt(300, 42, "List", Refs({43})) +
                               Stmt(300, 43, "Action", "ForseTrigger triggerguid=" + G(5));
    TriggerSpec self = Watch(), repeating = Watch(), stopper = Watch(), starter = Watch();
    self.guid = 3, self.name = "self", self.conditionBlock = 0, self.statementBlock = 300, self.statementRef = 30;
    repeating.guid = 4, repeating.name = "repeating", repeating.repeat = true, repeating.statementRef = 11;
    repeating.state = "running";
    stopper.guid = 5, stopper.name = "stopper", stopper.conditionBlock = 0, stopper.statementBlock = 300;
    stopper.statementRef = 40;
    starter.guid = 6, starter.name = "starter", starter.statementBlock = 300, starter.statementRef = 42;
    Start(script, kCounters + TriggerRow(self) + TriggerRow(repeating) + TriggerRow(stopper) + TriggerRow(starter));

    Frames(3);
    EXPECT_EQ(State(3), Trigger::NotStarted);  // no conditions: never fires by itself
    TriggersManager::Instance()->StartTriggerByName("self");
    Frame();
    EXPECT_EQ(State(3), Trigger::Completed);
    const int32_t afterSelf = Hits();  // one hit from "self", the rest from "repeating"

    Fire();  // starter fires; next frame it forces stopper, which runs the frame after
    Frame();
    EXPECT_EQ(State(5), Trigger::Running);
    Frame();
    EXPECT_EQ(State(4), Trigger::NotStarted);
    EXPECT_GT(Hits(), afterSelf);
    Stop();
    EXPECT_EQ(Sql("SELECT Name, State, CurrentAction FROM _Instance_Trigger ORDER BY Name;"),
              "repeating|notstarted|-1\nself|completed|-1\nstarter|completed|-1\nstopper|completed|-1");
}

TEST_F(TriggerTest, BlockedFramesTickOnlyAnimationTriggersAndSuspendedFramesNothing) {
    TriggerSpec animation = Watch();
    animation.guid = 2;
    animation.name = "animation";
    animation.category = "Animation";
    animation.alwaysRunning = true;
    animation.statementRef = 11;
    Start(kScript, kCounters + TriggerRow(Watch()) + TriggerRow(animation), "A", true);
    Fire();  // "watch" is pending and ready
    const int32_t before = Hits();
    interface->loadScreen = true;
    SetSwitch(1);
    Frame();  // the animation ticks; the ready entry still runs; "watch" is not checked
    EXPECT_EQ(Hits(), before + 2);
    EXPECT_EQ(TriggersManager::Instance()->GetNumPending(), 0);
    SetSwitch(0);
    interface->loadScreen = false;

    TriggersManager::Instance()->SetSuspended(true);
    const int32_t suspended = Hits();
    Frames(3);
    EXPECT_EQ(Hits(), suspended);
    TriggersManager::Instance()->SetSuspended(false);
    Frame();
    EXPECT_GT(Hits(), suspended);
}

TEST_F(TriggerTest, ACompletedTriggerIsNotActivatedAgainUntilStarted) {
    TriggerSpec t = Watch();
    t.statementRef = 11;
    Start(kScript, kCounters + TriggerRow(t));
    Fire();
    Frame();
    ASSERT_EQ(State(1), Trigger::Completed);
    baseUnit_->SetLevelToSwitch("B");
    SwitchNow();
    baseUnit_->SetLevelToSwitch("A");
    SwitchNow();
    EXPECT_FALSE(FindTrigger(1)->IsActivated());
    TriggersManager::Instance()->StartTriggerByGuid(Guid::FromString(G(1).c_str()));
    baseUnit_->SetLevelToSwitch("B");
    SwitchNow();
    baseUnit_->SetLevelToSwitch("A");
    SwitchNow();
    ASSERT_TRUE(FindTrigger(1)->IsActivated());
    const int32_t before = Hits();
    Frame();
    EXPECT_EQ(Hits(), before + 1);
    EXPECT_EQ(State(1), Trigger::Completed);
}

}  // namespace
