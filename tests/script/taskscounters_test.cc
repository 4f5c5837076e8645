// Tasks and counters of the saved world: their state changes and the messages that
// announce them, loading and saving, and the script actions and conditions that use them.
#include <gtest/gtest.h>

#include "game/messages/q2dgamefeature/counted.h"
#include "game/messages/q2dgamefeature/equal.h"
#include "game/messages/q2dgamefeature/taskadded.h"
#include "game/messages/q2dgamefeature/taskcompleted.h"
#include "tests/script/scriptworld.h"
#include "tests/support/consoleenvironment.h"

namespace Conditions {

// Writes every counter message it hears into the log.
class TestListener : public Condition {
    VANTRIS_DECLARE_CLASS(TestListener)
    VANTRIS_DECLARE_MSGID

    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        // Only Equal messages carry a value, so only they get a detail; every other message, such
        // as Counted, is logged with an empty detail, which gives log entries like "listener:
        // Equal 3" and "listener: Counted".
        std::string detail;
        if (msg->CheckId(Q2DGameFeature::Equal::Id)) {
            detail = std::to_string(static_cast<Q2DGameFeature::Equal*>(msg.Get())->value);
        }
        ScriptTest::Record("listener", msg, detail);
    }
};

}  // namespace Conditions

// Registers TestListener with the class system under its four-letter code; Listen in the fixture
// relies on this through TestListener::Create().
VANTRIS_IMPLEMENT_CLASS(Conditions::TestListener, "TLIS", Conditions::Condition)
VANTRIS_IMPLEMENT_MSGID(Conditions::TestListener)
VANTRIS_REGISTER_CLASS(Conditions::TestListener);

namespace {

using namespace ScriptTest;

// Records the task messages of the tasks manager's dispatcher.
class TaskPort : public Messaging::Port {
public:
    // Both task message ids are registered before the base call so that the port accepts TaskAdded
    // and TaskCompleted from the tasks manager.
    void RegisterAcceptedMessages() override {
        RegisterMessage(Q2DGameFeature::TaskAdded::Id);
        RegisterMessage(Q2DGameFeature::TaskCompleted::Id);
        Messaging::Port::RegisterAcceptedMessages();
    }
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        // Any message that is not a TaskAdded is cast as a TaskCompleted, because those are the
        // only two ids this port registers.
        const Guid& guid = msg->CheckId(Q2DGameFeature::TaskAdded::Id)
                               ? static_cast<Q2DGameFeature::TaskAdded*>(msg.Get())->taskGuid
                               : static_cast<Q2DGameFeature::TaskCompleted*>(msg.Get())->taskGuid;
        Record("tasks", msg, guid.AsString().AsCharPtr());
    }
};

class TasksCountersTest : public ScriptWorldTest {
protected:
    // Turns the text that G(n) gives into a Guid, so that rows written by TaskRow or CounterRow
    // and the lookups in the tests refer to the same object.
    static Guid Id(int n) { return Guid::FromString(G(n).c_str()); }
    TasksManager* Tasks() const { return TasksManager::Instance(); }
    CounterManager* Counters() const { return CounterManager::Instance(); }
    RefPtr<Counter> CounterOf(int n) const { return Counters()->GetCounter(Id(n)); }
    // The port is attached only when a test calls this, so earlier task messages are not logged;
    // the save test calls it just before OnLoad to catch the announcements made at load.
    void ListenToTasks() {
        RefPtr<TaskPort> port(new TaskPort);
        port->RegisterAcceptedMessages();
        Tasks()->AttachPort(port.Get());
    }
    /// A listener on the counter.
    void Listen(int counter) { CounterOf(counter)->AddListener(Conditions::TestListener::Create()); }
    // Builds an action from a script line and runs it right away through Execute; the tests call
    // Finish separately where they check what that path does.
    void Run(const std::string& line) { Actions::Action::CreateFromArgs(line.c_str())->Execute(); }
    bool Holds(const RefPtr<Conditions::Condition>& condition) const { return condition->Evaluate(); }
};

TEST_F(TasksCountersTest, TasksStartOnceCompleteWhenRunningAndAnnounceEachChange) {
    Start("", TaskRow(1, "find key", "") + TaskRow(2, "open door", "completed") + TaskRow(3, "read", "notstarted"));
    ListenToTasks();
    Tasks()->AddTask(Id(1));
    // Adding a task that is already running sends no second TaskAdded, so the log holds one entry
    // for task 1.
    Tasks()->AddTask(Id(1));
    Tasks()->AddTask(Id(2));       // completed: no change
    Tasks()->CompleteTask(Id(3));  // never added: no change
    // Only task 1 counts as active: task 2 was loaded as completed and task 3 was never added.
    EXPECT_EQ(Tasks()->GetActiveTasks().Size(), 1);
    EXPECT_EQ(Tasks()->GetTask(Id(3))->GetState(), GameTask::NotStarted);
    Tasks()->CompleteTask(Id(1));
    EXPECT_EQ(Tasks()->GetTask(Id(1))->GetState(), GameTask::Completed);
    EXPECT_EQ(Log(), (std::vector<std::string>{"tasks: TaskAdded " + G(1), "tasks: TaskCompleted " + G(1)}));

    // The actions, also from Finish.
    Actions::Action::CreateFromArgs(("AddTask task=" + G(3)).c_str())->Finish();
    EXPECT_EQ(Tasks()->GetTask(Id(3))->GetState(), GameTask::Running);
    Run("CompleteTask task=" + G(3));
    EXPECT_EQ(Tasks()->GetTask(Id(3))->GetState(), GameTask::Completed);
    // G(77) has no row in the world, so this only checks that the action does nothing harmful.
    Run("AddTask task=" + G(77));  // no such task: ignored
}

TEST_F(TasksCountersTest, TaskStatesSurviveASaveAndRunningTasksAreAnnouncedAgainAtLoad) {
    Start("", TaskRow(1, "a", "running") + TaskRow(2, "b", "") + TaskRow(3, "c", "running"));
    EXPECT_EQ(Tasks()->GetActiveTasks().Size(), 2);
    Tasks()->AddTask(Id(2));
    Tasks()->CompleteTask(Id(1));
    // OnSave writes the states and empties the manager, so GetNumTasks is 0 until OnLoad reads the
    // rows back.
    Tasks()->OnSave();
    EXPECT_EQ(Tasks()->GetNumTasks(), 0);
    ListenToTasks();
    Tasks()->OnLoad();
    // After the load, tasks b and c are running, in that order, and each is announced again; task
    // a is completed and is not announced.
    ASSERT_EQ(Tasks()->GetActiveTasks().Size(), 2);
    EXPECT_EQ(Tasks()->GetActiveTasks()[0]->GetGuid(), Id(2));
    EXPECT_EQ(Tasks()->GetActiveTasks()[1]->GetGuid(), Id(3));
    EXPECT_EQ(Log(), (std::vector<std::string>{"tasks: TaskAdded " + G(2), "tasks: TaskAdded " + G(3)}));
    Stop();
    EXPECT_EQ(Sql("SELECT Name, State FROM _Instance_Task ORDER BY Name;"), "a|completed\nb|running\nc|running");
}

TEST_F(TasksCountersTest, AnUnknownTaskStateIsFatal) {
    // The parentheses are escaped because EXPECT_DEATH treats its second argument as a regular
    // expression.
    EXPECT_DEATH(Start("", TaskRow(1, "a", "half")), "Script::GameTask::StringToState\\(\\):\n\nNot supported state string: 'half'");
}

TEST_F(TasksCountersTest, CountersStayWithinTheirBoundsAndAnnounceEveryOperation) {
    Start("", CounterRow(1, "c", 2, 3));
    Listen(1);
    RefPtr<Counter> counter = CounterOf(1);
    // The counter is loaded at 2 with a maximum of 3. Each Increase that ends at the maximum sends
    // Equal 3 and then Counted. SetValue(9) is clamped to 3 and sends only Equal 3. SetValue(-4)
    // and Decrease both end at 0 and send Equal 0 each time.
    counter->Increase();  // 3: the maximum
    counter->Increase();  // stays 3, announced again
    counter->SetValue(9);
    counter->SetValue(-4);
    counter->Decrease();  // stays 0
    EXPECT_EQ(counter->GetValue(), 0);
    EXPECT_EQ(LogOf("listener"), (std::vector<std::string>{"listener: Equal 3", "listener: Counted", "listener: Equal 3",
                                                           "listener: Counted", "listener: Equal 3", "listener: Equal 0",
                                                           "listener: Equal 0"}));
    // A guid with no row gives a null counter rather than creating a new one.
    EXPECT_FALSE(Counters()->GetCounter(Id(2)));
}

TEST_F(TasksCountersTest, CounterActionsTruncateClampAndIgnoreUnknownCounters) {
    Start("", CounterRow(1, "c", 0, 10));
    struct Case {
        std::string line;
        int32_t value;
    };
    const Case cases[] = {
        {"SetCounterValue counter=" + G(1) + " value=2.9", 2},
        {"IncreaseCounter counter=" + G(1), 3},
        {"DecreaseCounter counter=" + G(1), 2},
        {"SetCounterValue counter=" + G(1) + " value=-1", 0},
        {"SetCounterValue counter=" + G(1) + " value=25", 10},
        {"SetCounterValue counter=" + G(1) + " value=-1e10", 0},  // beyond the int range: clamped
        {"SetCounterValue counter=" + G(1) + " value=1e10", 10},
        {"SetCounterValue counter=" + G(1), 0},
        {"IncreaseCounter counter=" + G(5), 0},
    };
    // The cases run in order on one counter, so each expected value depends on the case before it.
    // For example, 2.9 is truncated to 2, Increase gives 3 and Decrease gives 2 again. A missing
    // value sets 0, and the unknown counter G(5) leaves it at 0.
    for (const Case& c : cases) {
        Run(c.line);
        EXPECT_EQ(CounterOf(1)->GetValue(), c.value) << c.line;
    }
    // Finish applies nothing for counters.
    Actions::Action::CreateFromArgs(("IncreaseCounter counter=" + G(1)).c_str())->Finish();
    EXPECT_EQ(CounterOf(1)->GetValue(), 0);
}

TEST_F(TasksCountersTest, CountersAnnounceTheirLoadedStateOnceTheTriggersAreLoaded) {
    Start("", CounterRow(1, "full", 4, 4) + CounterRow(2, "part", 1, 4));
    Listen(1);
    Listen(2);
    // The first frame announces the loaded state. The full counter (4 of 4) sends Counted and then
    // Equal 4, and the partial one sends only Equal 1.
    Frame();
    EXPECT_EQ(LogOf("listener"), (std::vector<std::string>{"listener: Counted", "listener: Equal 4", "listener: Equal 1"}));
    Frame();
    // The announcement is made once, so a second frame adds nothing.
    EXPECT_EQ(LogOf("listener").size(), 3u);
    // A save arms the announcement again; the values are written, the maximum is kept.
    CounterOf(2)->Increase();
    Counters()->OnSave();
    Log().clear();
    Frame();
    // The three entries after OnSave show that the load-time announcement happens again on the
    // next frame.
    EXPECT_EQ(LogOf("listener").size(), 3u);
    Stop();
    // The value raised to 2 is written, and the maximum of 4 is kept.
    EXPECT_EQ(Sql("SELECT Name, Value, Maximum FROM _Instance_Counters ORDER BY Name;"), "full|4|4\npart|2|4");
}

TEST_F(TasksCountersTest, ASaveThatKeepsTheLevelKeepsTheTasksAndAnnouncesNoCounterAgain) {
    Start("", TaskRow(1, "a", "running") + TaskRow(2, "b", "") + CounterRow(3, "part", 1, 4));
    Listen(3);
    Frame();
    Tasks()->AddTask(Id(2));
    // SaveGame keeps the level loaded: both tasks stay in memory, and the next frame sends no
    // counter announcement.
    ASSERT_TRUE(baseUnit_->SaveGame());
    EXPECT_EQ(Tasks()->GetNumTasks(), 2);
    EXPECT_EQ(Tasks()->GetActiveTasks().Size(), 2);
    Log().clear();
    Frame();
    EXPECT_TRUE(LogOf("listener").empty());
    Stop();
    EXPECT_EQ(Sql("SELECT Name, State FROM _Instance_Task ORDER BY Name;"), "a|running\nb|running");
}

TEST_F(TasksCountersTest, AWorldWithoutCountersHasNoneAndWritesNone) {
    // Without the counters table the manager loads nothing and reports itself unloaded, and Stop
    // does not create the table again.
    Start("", "DROP TABLE _Instance_Counters;");
    EXPECT_EQ(Counters()->GetNumCounters(), 0);
    EXPECT_FALSE(Counters()->IsLoaded());
    Frame();
    Stop();
    EXPECT_EQ(Sql("SELECT count(*) FROM sqlite_master WHERE name = '_Instance_Counters';"), "0");
}

TEST_F(TasksCountersTest, CounterConditionsHearTheirCounter) {
    Start("", CounterRow(1, "c", 0, 3));
    const std::string counter = " counter=" + G(1);
    RefPtr<Conditions::Condition> holdsTwo = Conditions::Condition::CreateFromArgs(("ConditionEqual value=2" + counter).c_str());
    RefPtr<Conditions::Condition> heardTwo = Conditions::Condition::CreateFromArgs(("Equal value=2" + counter).c_str());
    RefPtr<Conditions::Condition> heardThree = Conditions::Condition::CreateFromArgs(("Equal value=3" + counter).c_str());
    RefPtr<Conditions::Condition> heardZero = Conditions::Condition::CreateFromArgs(("Equal" + counter).c_str());
    RefPtr<Conditions::Condition> full = Conditions::Condition::CreateFromArgs(("Counted" + counter).c_str());
    // Each condition created with a counter argument adds itself as a listener, so five conditions
    // give five listeners.
    EXPECT_EQ(CounterOf(1)->GetNumListeners(), 5);  // ConditionEqual listens too

    Run("SetCounterValue value=2" + counter);
    Run("SetCounterValue value=2" + counter);  // the same value, announced again
    EXPECT_TRUE(Holds(holdsTwo));
    // ConditionEqual holds for as long as the counter's value matches, so evaluating it twice
    // gives true twice.
    EXPECT_TRUE(Holds(holdsTwo));
    EXPECT_TRUE(Holds(heardTwo));
    // Equal keeps whether it heard its value and clears that flag when it is evaluated, so two
    // announcements still give only one true result.
    EXPECT_FALSE(Holds(heardTwo));  // two announcements satisfy one evaluation
    Run("SetCounterValue value=3" + counter);  // set to the maximum: Equal, no Counted
    EXPECT_TRUE(Holds(heardThree));
    // Setting the counter straight to its maximum sends no Counted, unlike an Increase that
    // reaches it.
    EXPECT_FALSE(Holds(full));
    EXPECT_FALSE(Holds(holdsTwo));
    Run("DecreaseCounter" + counter);
    Run("IncreaseCounter" + counter);  // reaches the maximum: Equal 3 and Counted
    EXPECT_TRUE(Holds(heardThree));
    EXPECT_TRUE(Holds(full));
    // Equal with no value listens for 0, and 0 has not been announced since the condition was
    // created.
    EXPECT_FALSE(Holds(heardZero));
    Run("SetCounterValue value=0" + counter);
    EXPECT_TRUE(Holds(heardZero));
}

}  // namespace
