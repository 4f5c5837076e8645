/*
 * Exercises a dispatcher that forwards each message to those of its attached ports that registered
 * the message's id, in attach order unless AttachPortFirst puts a port in front. Listener ports
 * record every delivery in the shared journal string as their name plus the message letter, so
 * each test checks routing by comparing journal text. SetUp clears the journal before every test.
 * SelfRemover detaches itself while handling its own message, which tests how long a port lives
 * during a dispatch. Other tests attach one dispatcher as a port of another.
 */
#include "foundation/messaging/dispatcher.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/messaging/message.h"
#include "foundation/messaging/port.h"

namespace Sample {

class MsgA : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(MsgA)
    VANTRIS_DECLARE_MSGID
};
class MsgB : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(MsgB)
    VANTRIS_DECLARE_MSGID
};
class MsgC : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(MsgC)
    VANTRIS_DECLARE_MSGID
};

// Shared by every listener and every test; DispatcherTest::SetUp empties it, so each expectation
// sees only what its own test wrote.
std::string journal;

// Accepts the ids it is given and writes "<name><id letter>" into the journal.
class Listener : public Messaging::Port {
    VANTRIS_DECLARE_CLASS(Listener)
    void Setup(const char* listenerName, bool a, bool b) {
        name = listenerName;
        acceptA = a;
        acceptB = b;
        RegisterAcceptedMessages();
    }
    // The ids registered here decide which messages a dispatcher forwards to this port; Setup
    // calls this only after the flags are set.
    void RegisterAcceptedMessages() override {
        if (acceptA) RegisterMessage(MsgA::Id);
        if (acceptB) RegisterMessage(MsgB::Id);
        if (acceptC) RegisterMessage(MsgC::Id);
        Messaging::Port::RegisterAcceptedMessages();
    }
    // Never marks the message handled, so the tests' Handled checks show what the dispatcher
    // itself does; ids other than A, B and C go to the base port.
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        if (msg->CheckId(MsgA::Id)) {
            journal += name + "A ";
        } else if (msg->CheckId(MsgB::Id)) {
            journal += name + "B ";
        } else if (msg->CheckId(MsgC::Id)) {
            journal += name + "C ";
        } else {
            Messaging::Port::HandleMessage(msg);
        }
    }
    std::string name;
    bool acceptA = false;
    bool acceptB = false;
    bool acceptC = false;
};

// On MsgA takes itself off the dispatcher (which may hold its last reference), then still
// writes its name: the dispatch must keep it alive until it returns.
class SelfRemover : public Messaging::Port {
    VANTRIS_DECLARE_CLASS(SelfRemover)
    void RegisterAcceptedMessages() override {
        RegisterMessage(MsgA::Id);
        Messaging::Port::RegisterAcceptedMessages();
    }
    void HandleMessage(const RefPtr<Messaging::Message>&) override {
        // The temporary RefPtr lasts only for this statement, so the journal write below relies on
        // the dispatch in progress still holding a reference.
        from->RemovePort(RefPtr<Messaging::Port>(this));
        journal += name + "A ";
    }
    // Runs after the handler's own entry, so the journal shows whether the object died before or
    // after HandleMessage returned.
    ~SelfRemover() override { journal += name + "gone "; }
    Messaging::Dispatcher* from = nullptr;
    std::string name;
};

}  // namespace Sample

VANTRIS_IMPLEMENT_CLASS(Sample::SelfRemover, "SRMV", Messaging::Port)
VANTRIS_IMPLEMENT_CLASS(Sample::MsgA, "MSGA", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Sample::MsgA)
VANTRIS_IMPLEMENT_CLASS(Sample::MsgB, "MSGB", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Sample::MsgB)
VANTRIS_IMPLEMENT_CLASS(Sample::MsgC, "MSGC", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Sample::MsgC)
VANTRIS_IMPLEMENT_CLASS(Sample::Listener, "LSTN", Messaging::Port)

namespace {

class DispatcherTest : public ::testing::Test {
protected:
    void SetUp() override { Sample::journal.clear(); }

    static RefPtr<Sample::Listener> MakeListener(const char* name, bool a, bool b) {
        RefPtr<Sample::Listener> listener = Sample::Listener::Create();
        listener->Setup(name, a, b);
        return listener;
    }
    // Takes a raw pointer so tests can pass a freshly created message inline; the local RefPtr
    // keeps it alive through the dispatch and releases it on return.
    static void Deliver(Messaging::Dispatcher* dispatcher, Messaging::Message* msg) {
        RefPtr<Messaging::Message> ref = msg;
        dispatcher->HandleMessage(ref);
    }

    // gtest builds a new fixture for each test, so every test starts with an empty dispatcher.
    RefPtr<Messaging::Dispatcher> dispatcher = Messaging::Dispatcher::Create();
};

TEST_F(DispatcherTest, ForwardsOnlyTheIdsAPortAccepts) {
    RefPtr<Sample::Listener> p = MakeListener("P", true, true);
    dispatcher->AttachPort(p.Cast<Messaging::Port>());
    EXPECT_TRUE(dispatcher->HasPort(p.Cast<Messaging::Port>()));
    Deliver(dispatcher.Get(), Sample::MsgA::Create());
    Deliver(dispatcher.Get(), Sample::MsgB::Create());
    RefPtr<Sample::MsgC> c = Sample::MsgC::Create();
    Deliver(dispatcher.Get(), c.Get());
    // MsgC reaches no port because P registered only A and B, and nothing marks it handled.
    EXPECT_EQ(Sample::journal, "PA PB ");
    EXPECT_FALSE(c->Handled());
    // The dispatcher accepts the union of its ports' ids.
    EXPECT_EQ(dispatcher->GetAcceptedMessages().Size(), 2);
    // Lookups pass the id's address; -1 means the id is absent.
    EXPECT_NE(dispatcher->GetAcceptedMessages().BinarySearchIndex(&Sample::MsgA::Id), -1);
    EXPECT_NE(dispatcher->GetAcceptedMessages().BinarySearchIndex(&Sample::MsgB::Id), -1);
}

TEST_F(DispatcherTest, AttachOrderAndAttachPortFirst) {
    dispatcher->AttachPort(MakeListener("P1", true, false).Cast<Messaging::Port>());
    dispatcher->AttachPort(MakeListener("P2", true, true).Cast<Messaging::Port>());
    dispatcher->AttachPortFirst(MakeListener("P3", true, false).Cast<Messaging::Port>());
    RefPtr<Sample::MsgA> a = Sample::MsgA::Create();
    Deliver(dispatcher.Get(), a.Get());
    // P3 comes first although it was attached last; P1 and P2 keep their attach order.
    EXPECT_EQ(Sample::journal, "P3A P1A P2A ");
    // The dispatcher leaves the handled flag alone.
    EXPECT_FALSE(a->Handled());
}

TEST_F(DispatcherTest, RemovedPortReceivesNothingAndTheIdStaysMapped) {
    RefPtr<Sample::Listener> only = MakeListener("P", false, true);
    RefPtr<Sample::Listener> other = MakeListener("Q", true, false);
    dispatcher->AttachPort(only.Cast<Messaging::Port>());
    dispatcher->AttachPort(other.Cast<Messaging::Port>());
    dispatcher->RemovePort(only.Cast<Messaging::Port>());
    EXPECT_FALSE(dispatcher->HasPort(only.Cast<Messaging::Port>()));
    // A count of 1 means only the test's own reference is left, so removal dropped every reference
    // the dispatcher held.
    EXPECT_EQ(only->GetRefCount(), 1);
    Deliver(dispatcher.Get(), Sample::MsgB::Create());
    Deliver(dispatcher.Get(), Sample::MsgA::Create());
    EXPECT_EQ(Sample::journal, "QA ");
    // B stays in the accepted set even though no attached port takes it any more.
    EXPECT_EQ(dispatcher->GetAcceptedMessages().Size(), 2);
    // Re-attaching reuses the kept list.
    dispatcher->AttachPort(only.Cast<Messaging::Port>());
    Deliver(dispatcher.Get(), Sample::MsgB::Create());
    EXPECT_EQ(Sample::journal, "QA PB ");
}

TEST_F(DispatcherTest, APortRemovingItselfDuringItsMessageLivesUntilTheDispatchEnds) {
    dispatcher->AttachPort(MakeListener("P", true, false).Cast<Messaging::Port>());
    {
        // Once this block ends, the dispatcher holds the only reference to the remover.
        RefPtr<Sample::SelfRemover> remover = Sample::SelfRemover::Create();
        remover->from = dispatcher.Get();
        remover->name = "R";
        remover->RegisterAcceptedMessages();
        dispatcher->AttachPort(remover.Cast<Messaging::Port>());
    }
    RefPtr<Messaging::Dispatcher> outer = Messaging::Dispatcher::Create();
    outer->AttachPort(dispatcher.Cast<Messaging::Port>());
    // Through a nesting dispatcher: the port lives until the outermost dispatch ends.
    Deliver(outer.Get(), Sample::MsgA::Create());
    // "RA" comes before "Rgone": the remover finished its HandleMessage before it was destroyed.
    // The second delivery then reaches only P.
    EXPECT_EQ(Sample::journal, "PA RA Rgone ");
    Deliver(outer.Get(), Sample::MsgA::Create());
    EXPECT_EQ(Sample::journal, "PA RA Rgone PA ");
}

TEST_F(DispatcherTest, RepeatedDeliveriesFollowNewIdsAndNewDispatchersInFormerPlaces) {
    // Ids mapped later (the first dispatcher gets a second id after answering for B) and
    // dispatchers made where earlier ones died (the same addresses, other lists) still route
    // each message to their own ports.
    dispatcher->AttachPort(MakeListener("X", false, true).Cast<Messaging::Port>());
    Deliver(dispatcher.Get(), Sample::MsgB::Create());
    dispatcher->AttachPortFirst(MakeListener("Y", true, false).Cast<Messaging::Port>());
    Deliver(dispatcher.Get(), Sample::MsgA::Create());
    Deliver(dispatcher.Get(), Sample::MsgB::Create());
    EXPECT_EQ(Sample::journal, "XB YA XB ");
    // Each round creates and then drops a dispatcher. In an even round A1 takes A and B2 takes B,
    // giving "A1A B2B ". In an odd round B1 comes first but takes only B, so A still prints first,
    // as "A2A B1B ".
    for (int round = 0; round < 40; round++) {
        Sample::journal.clear();
        RefPtr<Messaging::Dispatcher> made = Messaging::Dispatcher::Create();
        const bool a = round % 2 == 0;
        // Two ports, so the A list comes first in one round and second in the next.
        made->AttachPort(MakeListener(a ? "A1" : "B1", a, !a).Cast<Messaging::Port>());
        made->AttachPort(MakeListener(a ? "B2" : "A2", !a, a).Cast<Messaging::Port>());
        Deliver(made.Get(), Sample::MsgA::Create());
        Deliver(made.Get(), Sample::MsgB::Create());
        EXPECT_EQ(Sample::journal, a ? "A1A B2B " : "A2A B1B ") << round;
    }
}

TEST_F(DispatcherTest, IdsTakenInTurnFollowPortsAndIdsThatComeLater) {
    // More ids in turn than a dispatcher keeps answers for; C reaches nobody until a port
    // takes it, and a port attached later for A joins the answered list.
    dispatcher->AttachPort(MakeListener("P", true, true).Cast<Messaging::Port>());
    RefPtr<Sample::Listener> c = Sample::Listener::Create();
    c->acceptC = true;
    c->Setup("C", false, false);
    // Round 0 gives "PA PB PA " and C reaches nobody. Round 1 adds the C port, giving "PA PB CC PA
    // ". Round 2 adds Q after P, so each A prints "PA QA ".
    for (int round = 0; round < 3; round++) {
        if (round == 1) dispatcher->AttachPort(c.Cast<Messaging::Port>());
        if (round == 2) dispatcher->AttachPort(MakeListener("Q", true, false).Cast<Messaging::Port>());
        Deliver(dispatcher.Get(), Sample::MsgA::Create());
        Deliver(dispatcher.Get(), Sample::MsgB::Create());
        Deliver(dispatcher.Get(), Sample::MsgC::Create());
        Deliver(dispatcher.Get(), Sample::MsgA::Create());
    }
    EXPECT_EQ(Sample::journal, "PA PB PA PA PB CC PA PA QA PB CC PA QA ");
}

TEST_F(DispatcherTest, PortsOfAnIdListThemInDispatchOrderAndEveryAttachOrRemoveMovesTheChangeCount) {
    EXPECT_EQ(dispatcher->PortsOf(&Sample::MsgA::Id), nullptr);
    RefPtr<Sample::Listener> p = MakeListener("P", true, false);
    RefPtr<Sample::Listener> q = MakeListener("Q", true, true);
    // Checked against a starting value rather than against zero.
    uint64_t changes = dispatcher->GetPortChanges();
    dispatcher->AttachPort(p.Cast<Messaging::Port>());
    dispatcher->AttachPortFirst(q.Cast<Messaging::Port>());
    EXPECT_EQ(dispatcher->GetPortChanges(), changes + 2);
    const Array<RefPtr<Messaging::Port>>* a = dispatcher->PortsOf(&Sample::MsgA::Id);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->Size(), 2);
    // q was attached with AttachPortFirst, so it leads the A list even though it was attached
    // after p.
    EXPECT_EQ((*a)[0].Get(), q.Get());
    EXPECT_EQ((*a)[1].Get(), p.Get());
    ASSERT_NE(dispatcher->PortsOf(&Sample::MsgB::Id), nullptr);
    EXPECT_EQ(dispatcher->PortsOf(&Sample::MsgB::Id)->Size(), 1);
    EXPECT_EQ(dispatcher->PortsOf(&Sample::MsgC::Id), nullptr);
    // Delivering changes nothing; removing a port does, removing one not attached does not.
    changes = dispatcher->GetPortChanges();
    Deliver(dispatcher.Get(), Sample::MsgA::Create());
    EXPECT_EQ(dispatcher->GetPortChanges(), changes);
    dispatcher->RemovePort(q.Cast<Messaging::Port>());
    EXPECT_EQ(dispatcher->GetPortChanges(), changes + 1);
    dispatcher->RemovePort(q.Cast<Messaging::Port>());
    EXPECT_EQ(dispatcher->GetPortChanges(), changes + 1);
    EXPECT_EQ(dispatcher->PortsOf(&Sample::MsgA::Id)->Size(), 1);
    EXPECT_EQ(dispatcher->PortsOf(&Sample::MsgB::Id)->Size(), 0) << "the id's list stays, empty";
}

TEST_F(DispatcherTest, DispatchersNest) {
    RefPtr<Messaging::Dispatcher> inner = Messaging::Dispatcher::Create();
    inner->AttachPort(MakeListener("I", false, true).Cast<Messaging::Port>());
    // inner is attached as an ordinary port, so the outer dispatcher forwards B to it on the
    // strength of the ids inner's own ports accept.
    dispatcher->AttachPort(inner.Cast<Messaging::Port>());
    dispatcher->AttachPort(MakeListener("O", true, false).Cast<Messaging::Port>());
    Deliver(dispatcher.Get(), Sample::MsgB::Create());
    Deliver(dispatcher.Get(), Sample::MsgA::Create());
    EXPECT_EQ(Sample::journal, "IB OA ");
}

}  // namespace
