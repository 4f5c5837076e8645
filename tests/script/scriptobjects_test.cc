// The script language and its building blocks, without a world: script lines and their
// arguments, fatal errors naming the line, sequences and lists run over frames, the
// combining conditions and the if-then-else statement, the message forwarder and the
// script state text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/messaging/dispatcher.h"
#include "script/actionreader.h"
#include "script/actions/actionlist.h"
#include "script/actions/ifthenelseaction.h"
#include "script/actions/sequenceaction.h"
#include "script/conditions/and.h"
#include "script/conditions/not.h"
#include "script/conditions/or.h"
#include "script/messageforwarder.h"
#include "script/scriptargs.h"
#include "script/scriptcontext.h"
#include "script/trigger.h"
#include "tests/support/consoleenvironment.h"

namespace {
// Shared by every probe and listener in this file; entries look like "a frame 2", "b finish" or
// "condition", and SetUp empties it before each test.
std::vector<std::string> gLog;
}

namespace Actions {

// Records its arguments, and runs for "frames" frames (1 by default) each time it runs.
class TestProbe : public Action {
    VANTRIS_DECLARE_CLASS(TestProbe)
    VANTRIS_DECLARE_MSGID

    void ParseArgs(const CmdLine& args) override {
        // Each name is looked up in the parsed line, and a field keeps its default when its name
        // is absent. The argument cases below show that "text" with nothing after it stays
        // "unset".
        Script::ScriptArgs::Read(args, "text", text);
        Script::ScriptArgs::Read(args, "other", other);
        Script::ScriptArgs::Read(args, "frames", frames);
        Script::ScriptArgs::Read(args, "flag", flag);
        Script::ScriptArgs::Read(args, "number", number);
        Script::ScriptArgs::Read(args, "id", id);
    }
    // Counts calls within one run and returns true while the run needs more frames. With frames=3,
    // calls one and two return true, and call three logs "frame 3", resets the count and returns
    // false. With frames=1 (or 0), the first call already returns false, so the probe acts as an
    // instant step.
    bool Execute() override {
        gLog.push_back(std::string(text.AsCharPtr()) + " frame " + std::to_string(++frame));
        if (frame < frames) return true;
        frame = 0;
        return false;
    }
    // Resetting the count here means a probe that is finished part-way starts again at "frame 1"
    // on its next run.
    void Finish() override {
        frame = 0;
        gLog.push_back(std::string(text.AsCharPtr()) + " finish");
    }
    void Stop() override { gLog.push_back(std::string(text.AsCharPtr()) + " stop"); }

    String text = "unset";
    String other = "unset";
    int32_t frames = 1;
    // Calls made in the current run; Execute and Finish both set it back to 0.
    int32_t frame = 0;
    bool flag = false;
    float number = -1.0f;
    // Default-constructed; the typed-argument test expects it to stay invalid when the text is not
    // a Guid.
    Guid id;
};

}  // namespace Actions

// Registration lets lines naming "TestProbe" build this class; the fatal messages below show the
// factory looks names up as "Actions::<name>".
VANTRIS_IMPLEMENT_CLASS(Actions::TestProbe, "TPRB", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::TestProbe)
VANTRIS_REGISTER_CLASS(Actions::TestProbe);

namespace Conditions {

// Answers "value", counts its evaluations, and tells whether it was activated.
class TestValue : public Condition {
    VANTRIS_DECLARE_CLASS(TestValue)
    VANTRIS_DECLARE_MSGID

    void ParseArgs(const CmdLine& args) override { Script::ScriptArgs::Read(args, "value", value); }
    // The count lets tests prove that And and Or stop before evaluating a later child.
    bool Evaluate() override {
        evaluations++;
        return value;
    }
    // Lets the tests see whether activation reached this condition through its parents.
    void OnActivate() override { activated = true; }
    bool value = false;
    bool activated = false;
    int evaluations = 0;
};

}  // namespace Conditions

VANTRIS_IMPLEMENT_CLASS(Conditions::TestValue, "TVAL", Conditions::Condition)
VANTRIS_IMPLEMENT_MSGID(Conditions::TestValue)
VANTRIS_REGISTER_CLASS(Conditions::TestValue);

namespace {

// Builds one action from a single script line and checks that it is a TestProbe before returning
// it under that type.
RefPtr<Actions::TestProbe> Probe(const std::string& line) {
    RefPtr<Actions::Action> action = Actions::Action::CreateFromArgs(line.c_str());
    EXPECT_TRUE(action->IsA(Actions::TestProbe::RTTI));
    return RefPtr<Actions::TestProbe>(static_cast<Actions::TestProbe*>(action.Get()));
}

// Makes a condition with a fixed answer without going through line parsing; tests change value
// afterwards to flip the outcome.
RefPtr<Conditions::TestValue> Value(bool value) {
    RefPtr<Conditions::TestValue> condition = Conditions::TestValue::Create();
    condition->value = value;
    return condition;
}

class ScriptObjectsTest : public ::testing::Test {
protected:
    // gLog outlives each test, so it is cleared here to keep one test's entries out of the next
    // test's expectations.
    void SetUp() override { gLog.clear(); }
};

// --- script lines ---------------------------------------------------------------------------

TEST_F(ScriptObjectsTest, ContentSplitsIntoOneObjectPerNonBlankLine) {
    struct Case {
        const char* content;
        int32_t objects;
    };
    // Each case gives a content and the number of objects ParseList makes from it. Pieces are cut
    // at ';', and a piece made only of blanks, '=' signs, tabs, CR or line feeds yields no object,
    // as the counts of 0 and 1 show.
    const Case cases[] = {
        {"", 0},
        {";;;", 0},
        {"TestProbe", 1},
        {";TestProbe;", 1},
        {"TestProbe;;TestProbe", 2},
        {"TestProbe;   ;TestProbe", 2},
        {"TestProbe; = = ;\t\r;", 1},
        {"\n\n;TestProbe", 1},  // a piece of line feeds only holds no class name
        {"TestProbe text=a;TestProbe text=b;TestProbe text=c", 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Actions::Action::ParseList(c.content).Size(), c.objects) << "content '" << c.content << "'";
    }
    // Conditions follow the same splitting: the empty middle piece adds nothing.
    EXPECT_EQ(Conditions::Condition::ParseList("TestValue value=true;;TestValue").Size(), 2);
}

TEST_F(ScriptObjectsTest, ArgumentsReadTheSameWhateverJoinsNameAndValue) {
    struct Case {
        const char* line;
        const char* text;
        const char* other;
    };
    // A name's value is the token after the first token equal to that name. In "text other
    // other=5", text reads "other". Looking up "other" then finds that same token first, and the
    // token after it is again "other", so the later "=5" is never reached. A quoted value keeps
    // its spaces; an unclosed quote yields only the first word; a quote inside a word stays as it
    // is.
    const Case cases[] = {
        {"TestProbe text=hello", "hello", "unset"},
        {"TestProbe text hello", "hello", "unset"},
        {"TestProbe text = hello", "hello", "unset"},
        {"TestProbe\ttext\n=\thello other=x", "hello", "x"},
        {"TestProbe text=\"two words\"", "two words", "unset"},
        {"TestProbe text=\"unclosed words", "unclosed", "unset"},
        {"TestProbe text=say\"what", "say\"what", "unset"},
        // The first token equal to a name wins: "other" as text's value shadows the argument.
        {"TestProbe text other other=5", "other", "other"},
        // A name with nothing after it reads as absent.
        {"TestProbe other=x text", "unset", "x"},
        {"TestProbe", "unset", "unset"},
    };
    for (const Case& c : cases) {
        RefPtr<Actions::TestProbe> probe = Probe(c.line);
        EXPECT_STREQ(probe->text.AsCharPtr(), c.text) << c.line;
        EXPECT_STREQ(probe->other.AsCharPtr(), c.other) << c.line;
    }
}

// Numbers are read as far as they parse ("3x" gives 3, "none" gives 0, ".5" gives 0.5). Bool words
// are accepted in any case ("YES", "Off"). A malformed Guid gives an invalid one instead of a
// failure.
TEST_F(ScriptObjectsTest, TypedArgumentsFollowTheCRulesAndTheBoolWords) {
    RefPtr<Actions::TestProbe> probe =
        Probe("TestProbe frames=3x number=2.5e1 flag=YES id=01234567-89ab-cdef-0123-456789abcdef");
    EXPECT_EQ(probe->frames, 3);
    EXPECT_FLOAT_EQ(probe->number, 25.0f);
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->id, Guid::FromString("01234567-89ab-cdef-0123-456789abcdef"));
    probe = Probe("TestProbe frames=none number=.5 flag=Off id=not-a-guid");
    EXPECT_EQ(probe->frames, 0);
    EXPECT_FLOAT_EQ(probe->number, 0.5f);
    EXPECT_FALSE(probe->flag);
    EXPECT_FALSE(probe->id.IsValid());
}

TEST_F(ScriptObjectsTest, BadLinesAreFatalAndNameWhereTheyStand) {
    const String triggerName("open_door");
    // While this scope lives, fatal parse errors name the trigger, so each expected message below
    // includes 'open_door'.
    Script::ScriptContext::TriggerScope trigger(triggerName);
    // The first line parses, and the second aborts; the message names the unknown class, the
    // trigger and the whole offending line.
    EXPECT_DEATH(Actions::Action::ParseList("TestProbe;Nope entity=x"),
                 "Factory::Create\\('Actions::Nope'\\): unknown class name!.*trigger 'open_door'.*line 'Nope entity=x'");
    EXPECT_DEATH(Conditions::Condition::ParseList("IsClickd"), "Factory::Create\\('Conditions::IsClickd'\\)");
    // A bool word outside the accepted set ("maybe") is fatal rather than read as false.
    EXPECT_DEATH(Actions::Action::ParseList("TestProbe flag=maybe"),
                 "Invalid string value for bool!.*line 'TestProbe flag=maybe'");
    // Lines separated by ";" and CR LF: the CR becomes the class name of the next line.
    EXPECT_DEATH(Actions::Action::ParseList("TestProbe;\r\nTestProbe"), "unknown class name!");
}

// --- sequences and lists ----------------------------------------------------------------------

RefPtr<Actions::SequenceAction> Sequence(const char* content) {
    // Helper that turns a ';'-separated content into a sequence of parsed actions.
    RefPtr<Actions::SequenceAction> sequence = Actions::SequenceAction::Create();
    sequence->AddActions(Actions::Action::ParseList(content));
    return sequence;
}

// Trace: run 1 has a finish at once and b log frame 1 and return true, so the sequence waits on b.
// Run 2 has b at frame 2. In run 3, b ends at frame 3 and c runs in the same frame, which leaves
// the sequence at its end, returning false with index -1.
TEST_F(ScriptObjectsTest, SequenceRunsInstantChildrenInOneFrameAndWaitsOnRunningOnes) {
    RefPtr<Actions::SequenceAction> sequence = Sequence("TestProbe text=a;TestProbe text=b frames=3;TestProbe text=c");
    EXPECT_TRUE(sequence->Execute());
    EXPECT_EQ(gLog, (std::vector<std::string>{"a frame 1", "b frame 1"}));
    EXPECT_TRUE(sequence->Execute());
    EXPECT_FALSE(sequence->Execute());
    EXPECT_EQ(gLog, (std::vector<std::string>{"a frame 1", "b frame 1", "b frame 2", "b frame 3", "c frame 1"}));
    EXPECT_EQ(sequence->GetIndex(), -1);
    EXPECT_FALSE(sequence->IsRunning());
    // Idle again: the next run starts over.
    gLog.clear();
    EXPECT_TRUE(sequence->Execute());
    EXPECT_EQ(gLog, (std::vector<std::string>{"a frame 1", "b frame 1"}));

    // An empty sequence has nothing to wait on and returns false on its first run.
    EXPECT_FALSE(Actions::SequenceAction::Create()->Execute());
}

// Adding a sequence as a child adds its children instead, so two sequences of two give four
// children at one level.
TEST_F(ScriptObjectsTest, NestedSequencesFlattenAndFinishAndSkipWorkFromTheCurrentChild) {
    RefPtr<Actions::SequenceAction> sequence = Actions::SequenceAction::Create();
    sequence->AddAction(Sequence("TestProbe text=a;TestProbe text=b frames=2").Get());
    sequence->AddActions(Actions::Action::ParseList("TestProbe text=c;TestProbe text=d"));
    ASSERT_EQ(sequence->GetChildren().Size(), 4);

    EXPECT_TRUE(sequence->Execute());  // a, then b waits
    ASSERT_EQ(sequence->GetIndex(), 1);
    gLog.clear();
    // Finish starts at the current child (index 1, b) and finishes it and every later child; a,
    // already done, gets no finish.
    sequence->Finish();
    EXPECT_EQ(gLog, (std::vector<std::string>{"b finish", "c finish", "d finish"}));
    EXPECT_EQ(sequence->GetIndex(), -1);

    gLog.clear();
    EXPECT_TRUE(sequence->Execute());
    // Each skip finishes the current child and moves on by one; skipping the last child leaves the
    // sequence idle at -1.
    sequence->SkipCurrent();  // b finishes, c is next
    EXPECT_EQ(sequence->GetIndex(), 2);
    sequence->SkipCurrent();
    sequence->SkipCurrent();  // past the last: idle
    EXPECT_EQ(sequence->GetIndex(), -1);
    EXPECT_FALSE(sequence->IsRunning());
    EXPECT_EQ(gLog, (std::vector<std::string>{"a frame 1", "b frame 1", "b finish", "c finish", "d finish"}));
}

TEST_F(ScriptObjectsTest, ActionListRunsAsAStepOnlyWithOneChildButPerformsAll) {
    RefPtr<Actions::ActionList> list = Actions::ActionList::Create();
    list->SetActions(Actions::Action::ParseList("TestProbe text=a;TestProbe text=b"));
    // With two children, Execute returns false without running either, so the log stays empty.
    EXPECT_FALSE(list->Execute());
    EXPECT_TRUE(gLog.empty());
    list->SetActions(Actions::Action::ParseList("TestProbe text=a frames=2"));
    // With a single child, the list runs that child, returning true on frame 1 of 2 and false on
    // frame 2.
    EXPECT_TRUE(list->Execute());
    EXPECT_FALSE(list->Execute());
    EXPECT_EQ(gLog, (std::vector<std::string>{"a frame 1", "a frame 2"}));
}

// --- conditions ---------------------------------------------------------------------------------

TEST_F(ScriptObjectsTest, CombiningConditionsStopAtTheDecidingChild) {
    RefPtr<Conditions::TestValue> no = Value(false), yes = Value(true), later = Value(true);
    RefPtr<Conditions::And> both = Conditions::And::Create();
    both->AddCondition(no.Get());
    both->AddCondition(later.Get());
    // And stops at the first false child and Or at the first true one; later's count of 0 shows it
    // was never asked.
    EXPECT_FALSE(both->Evaluate());
    EXPECT_EQ(later->evaluations, 0);

    RefPtr<Conditions::Or> either = Conditions::Or::Create();
    either->AddCondition(yes.Get());
    either->AddCondition(later.Get());
    EXPECT_TRUE(either->Evaluate());
    EXPECT_EQ(later->evaluations, 0);

    RefPtr<Conditions::Not> negation = Conditions::Not::Create();
    negation->SetCondition(no.Get());
    EXPECT_TRUE(negation->Evaluate());

    // With no children, And holds and Or does not.
    EXPECT_TRUE(Conditions::And::Create()->Evaluate());
    EXPECT_FALSE(Conditions::Or::Create()->Evaluate());
    // The base condition without an entity never holds.
    EXPECT_FALSE(Conditions::Condition::Create()->Evaluate());
}

TEST_F(ScriptObjectsTest, CombiningConditionsPassActivationAndTheEntityButNotPassesNoTrigger) {
    RefPtr<Conditions::TestValue> a = Value(true), b = Value(true);
    RefPtr<Conditions::Or> either = Conditions::Or::Create();
    either->AddCondition(a.Get());
    RefPtr<Conditions::Not> negation = Conditions::Not::Create();
    negation->SetCondition(b.Get());
    either->AddCondition(negation.Get());
    // Activation passes through Or and through Not, down to b.
    either->OnActivate();
    EXPECT_TRUE(a->activated);
    EXPECT_TRUE(b->activated);

    RefPtr<Trigger> owner = Trigger::Create();
    // The trigger is set on Or's direct children, a and the Not. The Not does not pass it on, so b
    // keeps none. Deactivation clears the trigger again on Or and its children.
    either->SetTrigger(owner.Get());
    EXPECT_EQ(a->GetTrigger().Get(), owner.Get());
    EXPECT_EQ(negation->GetTrigger().Get(), owner.Get());
    EXPECT_FALSE(b->GetTrigger());
    either->OnDeactivate();
    EXPECT_FALSE(a->GetTrigger());
    EXPECT_FALSE(either->GetTrigger());

    RefPtr<Game::Entity> entity = Game::Entity::Create();
    // The entity, unlike the trigger, does pass through Not to b.
    either->SetEntity(entity.Get());
    EXPECT_EQ(a->GetEntity().Get(), entity.Get());
    EXPECT_EQ(b->GetEntity().Get(), entity.Get());
    // A null entity leaves the children's own entities alone.
    either->SetEntity(nullptr);
    EXPECT_EQ(a->GetEntity().Get(), entity.Get());
}

TEST_F(ScriptObjectsTest, IfThenElseFollowsItsConditionEveryFrameAndIsNeverActivated) {
    RefPtr<Conditions::TestValue> condition = Value(true);
    RefPtr<Actions::IfThenElseAction> choice = Actions::IfThenElseAction::Create();
    choice->SetCondition(condition.Get());
    choice->SetThen(Probe("TestProbe text=then frames=3").Get());
    choice->SetElse(Probe("TestProbe text=else frames=2").Get());
    // The condition is evaluated on each run. Branch 1 is then and 2 is else, and the log shows
    // the switch to else after then's first frame. Else then starts at its own frame 1.
    EXPECT_TRUE(choice->Execute());
    EXPECT_EQ(choice->GetBranch(), 1);
    condition->value = false;
    EXPECT_TRUE(choice->Execute());
    EXPECT_FALSE(choice->Execute());
    EXPECT_EQ(choice->GetBranch(), 2);
    EXPECT_EQ(gLog, (std::vector<std::string>{"then frame 1", "else frame 1", "else frame 2"}));

    RefPtr<Actions::SequenceAction> block = Actions::SequenceAction::Create();
    block->AddAction(choice.Get());
    // Activating a block that holds the if-then-else does not reach the choice's condition.
    block->OnActivate();
    EXPECT_FALSE(condition->activated);

    RefPtr<Actions::IfThenElseAction> thenOnly = Actions::IfThenElseAction::Create();
    thenOnly->SetCondition(Value(false).Get());
    thenOnly->SetThen(Probe("TestProbe text=x").Get());
    // A false condition with no else branch has nothing to run, so Execute returns false at once.
    EXPECT_FALSE(thenOnly->Execute());
    EXPECT_FALSE(thenOnly->HasElse());
}

// --- forwarder ------------------------------------------------------------------------------------

class ListeningAction : public Actions::Action {
public:
    // Logs only that it was reached, so the test can check the order in which the forwarder calls
    // its listeners.
    void HandleMessage(const RefPtr<Messaging::Message>&) override { gLog.push_back("action"); }
};
class ListeningCondition : public Conditions::Condition {
public:
    void HandleMessage(const RefPtr<Messaging::Message>&) override { gLog.push_back("condition"); }
};

TEST_F(ScriptObjectsTest, ForwarderHandsAcceptedMessagesToConditionThenAction) {
    RefPtr<Messaging::Dispatcher> dispatcher = Messaging::Dispatcher::Create();
    // No message is registered on this forwarder, so the TestProbe message sent below reaches
    // neither listener.
    RefPtr<Q2DGame::MessageForwarder> deaf = Q2DGame::MessageForwarder::Create();
    RefPtr<ListeningCondition> condition(new ListeningCondition);
    deaf->SetCondition(condition.Get());
    dispatcher->AttachPort(deaf.Get());
    dispatcher->HandleMessage(RefPtr<Messaging::Message>(Actions::TestProbe::Create()));
    EXPECT_TRUE(gLog.empty());

    RefPtr<Q2DGame::MessageForwarder> forwarder = Q2DGame::MessageForwarder::Create();
    forwarder->RegisterMessage(Actions::TestProbe::Id);
    // Registering the same id twice keeps a single entry.
    forwarder->RegisterMessage(Actions::TestProbe::Id);
    EXPECT_EQ(forwarder->GetAcceptedMessages().Size(), 1);
    RefPtr<ListeningAction> action(new ListeningAction);
    forwarder->SetAction(action.Get());
    forwarder->SetCondition(condition.Get());
    dispatcher->AttachPort(forwarder.Get());
    dispatcher->HandleMessage(RefPtr<Messaging::Message>(Actions::TestProbe::Create()));
    // An accepted message reaches the condition first and then the action.
    EXPECT_EQ(gLog, (std::vector<std::string>{"condition", "action"}));
    // Drops the listener links on both forwarders before they and the dispatcher go out of scope.
    forwarder->ClearListeners();
    deaf->ClearListeners();
}

// --- script state text --------------------------------------------------------------------------

TEST_F(ScriptObjectsTest, StateTextWritesRecordsAndReadsThemBack) {
    RefPtr<Actions::SequenceAction> sequence = Sequence("TestProbe;TestProbe");
    RefPtr<ActionReader> writer = ActionReader::Create();
    sequence->Save(*writer);
    // The text is a flat run of ';'-ended fields: the sequence's record first, then each child's
    // record in order.
    EXPECT_STREQ(writer->GetText().AsCharPtr(),
                 "Actions::SequenceAction;none*;0.000000;2;-1;-1;true;"
                 "Actions::TestProbe;none*;0.000000;Actions::TestProbe;none*;0.000000;");

    RefPtr<ActionReader> reader = ActionReader::Create();
    reader->SetText(writer->GetText());
    // Reading the text back rebuilds a sequence with both children and without an entity.
    RefPtr<Actions::Action> loaded = reader->ReadAction();
    ASSERT_TRUE(loaded && loaded->IsA(Actions::SequenceAction::RTTI));
    EXPECT_EQ(static_cast<Actions::SequenceAction*>(loaded.Get())->GetChildren().Size(), 2);
    EXPECT_FALSE(loaded->HasEntity());

    RefPtr<Conditions::Not> negation = Conditions::Not::Create();
    negation->SetCondition(Conditions::And::Create());
    RefPtr<ActionReader> conditionText = ActionReader::Create();
    negation->Save(*conditionText);
    // Conditions are written the same way, with the nested And's record after the Not's.
    EXPECT_STREQ(conditionText->GetText().AsCharPtr(),
                 "Conditions::Not;none*;false;Conditions::And;none*;false;0;");
    RefPtr<ActionReader> conditionReader = ActionReader::Create();
    conditionReader->SetText(conditionText->GetText());
    RefPtr<Conditions::Condition> tree = conditionReader->ReadCondition();
    ASSERT_TRUE(tree && tree->IsA(Conditions::Not::RTTI));
    EXPECT_TRUE(static_cast<Conditions::Not*>(tree.Get())->GetCondition()->IsA(Conditions::And::RTTI));

    // A string ending in "*" keeps that character.
    RefPtr<ActionReader> strings = ActionReader::Create();
    // Written strings survive a round trip: a trailing '*' is kept, and the empty string reads
    // back as empty.
    strings->WriteString("star*");
    strings->WriteString("");
    RefPtr<ActionReader> back = ActionReader::Create();
    back->SetText(strings->GetText());
    EXPECT_STREQ(back->ReadString().AsCharPtr(), "star*");
    EXPECT_STREQ(back->ReadString().AsCharPtr(), "");
}

}  // namespace
