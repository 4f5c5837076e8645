#include "foundation/messaging/asyncport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/messaging/batchmessage.h"
#include "foundation/messaging/blockinghandlerthread.h"
#include "foundation/threading/event.h"
#include "tests/support/addressspace.h"

namespace AsyncTest {

class Ping : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(Ping)
    VANTRIS_DECLARE_MSGID
    int value = 0;
};
class Gate : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(Gate)
    VANTRIS_DECLARE_MSGID
};
class Unknown : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(Unknown)
    VANTRIS_DECLARE_MSGID
};
class Deferred : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(Deferred)
    VANTRIS_DECLARE_MSGID
};

}  // namespace AsyncTest

VANTRIS_IMPLEMENT_CLASS(AsyncTest::Ping, "TPNG", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(AsyncTest::Ping)
VANTRIS_IMPLEMENT_CLASS(AsyncTest::Gate, "TGAT", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(AsyncTest::Gate)
VANTRIS_IMPLEMENT_CLASS(AsyncTest::Unknown, "TUNK", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(AsyncTest::Unknown)
VANTRIS_IMPLEMENT_CLASS(AsyncTest::Deferred, "TDEF", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(AsyncTest::Deferred)

namespace {

using namespace AsyncTest;
using Messaging::Message;

constexpr int32_t generous = 20000;  // ms

// Takes Ping, Gate (blocking until the gate opens) and Deferred; records what it saw and
// on which thread it was opened and closed.
class RecordingHandler : public Messaging::Handler {
public:
    void Open() override {
        openThread = Threading::Thread::GetMyThreadId();
        Messaging::Handler::Open();
    }
    void Close() override {
        closeThread = Threading::Thread::GetMyThreadId();
        Messaging::Handler::Close();
    }
    bool HandleMessage(const RefPtr<Message>& msg) override {
        {
            std::lock_guard<std::mutex> guard(mutex);
            seen.push_back(msg.Get());
        }
        if (msg->CheckId(Gate::Id)) {
            entered.Signal();
            gate.WaitTimeout(generous);
            return true;
        }
        if (msg->CheckId(Deferred::Id)) {
            msg->SetDeferred(true);
            return true;
        }
        return msg->CheckId(Ping::Id);
    }
    void DoWork() override {
        if (++doWorkCalls == doWorkTarget) doWorkReached.Signal();
    }
    std::vector<Message*> Seen() {
        std::lock_guard<std::mutex> guard(mutex);
        return seen;
    }

    std::mutex mutex;
    std::vector<Message*> seen;
    std::atomic<uint32_t> openThread{0};
    std::atomic<uint32_t> closeThread{0};
    Threading::Event entered;
    Threading::Event gate;
    std::atomic<int> doWorkCalls{0};
    std::atomic<int> doWorkTarget{-1};
    Threading::Event doWorkReached;
};

// Tells the test when Stop has signalled the stop request (Stop then calls WakeUp).
class ObservedThread : public Messaging::BlockingHandlerThread {
public:
    void WakeUp() override {
        Messaging::BlockingHandlerThread::WakeUp();
        wakeCalled.Signal();
    }
    Threading::Event wakeCalled;
};

class AsyncPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        thread = new ObservedThread;
        thread->SetName("Test Handler Thread");
        first = new RecordingHandler;
        second = new RecordingHandler;
        thread->AttachHandler(first.Get());
        thread->AttachHandler(second.Get());
        port = new Messaging::AsyncPort;
        port->SetHandlerThread(thread.Get());
    }
    void TearDown() override {
        first->gate.Signal();
        second->gate.Signal();
        port = nullptr;
    }

    RefPtr<ObservedThread> thread;
    RefPtr<RecordingHandler> first;
    RefPtr<RecordingHandler> second;
    RefPtr<Messaging::AsyncPort> port;
};

// A closed port (never opened, or closed again) has no thread to handle anything:
// sending returns at once and the message stays unhandled.
TEST_F(AsyncPortTest, SendingToAClosedPortReturnsAtOnceUnhandled) {
    RefPtr<Message> before(new Ping);
    port->SendWait(before);
    port->Wait(before);
    EXPECT_FALSE(before->Handled());

    ASSERT_TRUE(port->Open());
    port->Close();
    RefPtr<Message> after(new Ping);
    port->SendWait(after);
    EXPECT_FALSE(after->Handled());
    EXPECT_TRUE(first->Seen().empty());
}

// A handler thread that cannot be started (in a child process whose address space has
// no room for the thread's stack): Open says so, the port stays closed, and SendWait
// returns at once instead of waiting for ever.
TEST_F(AsyncPortTest, OpenReportsAThreadThatCannotStart) {
    EXPECT_EXIT(
        {
            thread->SetStackSize(1 << 30);
            TestSupport::LimitAddressSpace(size_t(256) << 20);
            const bool opened = port->Open();
            RefPtr<Message> msg(new Ping);
            port->SendWait(msg);
            std::_Exit(!opened && !port->IsOpen() && !msg->Handled() && !first->IsOpen() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(AsyncPortTest, OpenReturnsAfterHandlersOpenedOnTheThread) {
    EXPECT_FALSE(port->IsOpen());
    port->Open();
    EXPECT_TRUE(port->IsOpen());
    EXPECT_TRUE(first->IsOpen());
    EXPECT_TRUE(second->IsOpen());
    EXPECT_NE(first->openThread.load(), 0u);
    EXPECT_NE(first->openThread.load(), Threading::Thread::GetMyThreadId());
    EXPECT_EQ(first->openThread.load(), second->openThread.load());
}

TEST_F(AsyncPortTest, PeekIsFalseUntilHandledAndSendWaitReturnsHandled) {
    port->Open();
    RefPtr<Gate> gate = new Gate;
    port->Send(gate.Get());
    ASSERT_TRUE(first->entered.WaitTimeout(generous));
    EXPECT_FALSE(port->Peek(gate.Get()));
    first->gate.Signal();
    port->Wait(gate.Get());
    EXPECT_TRUE(port->Peek(gate.Get()));

    RefPtr<Ping> ping = new Ping;
    port->SendWait(ping.Get());
    EXPECT_TRUE(ping->Handled());
    port->Wait(ping.Get());  // returns at once
}

TEST_F(AsyncPortTest, OnlyTheFirstTakingHandlerSeesAMessage) {
    port->Open();
    RefPtr<Ping> ping = new Ping;
    port->SendWait(ping.Get());
    EXPECT_EQ(first->Seen(), std::vector<Message*>{ping.Get()});
    EXPECT_TRUE(second->Seen().empty());

    // A message nobody takes is offered to every handler and stays unhandled.
    RefPtr<Unknown> unknown = new Unknown;
    port->Send(unknown.Get());
    RefPtr<Ping> after = new Ping;
    port->SendWait(after.Get());
    EXPECT_FALSE(unknown->Handled());
    EXPECT_EQ(second->Seen(), std::vector<Message*>{unknown.Get()});
}

TEST_F(AsyncPortTest, CancelRemovesOnlyQueuedMessages) {
    port->Open();
    RefPtr<Gate> gate = new Gate;
    port->Send(gate.Get());
    ASSERT_TRUE(first->entered.WaitTimeout(generous));

    // Queued while the thread is busy: cancelled before it is taken.
    RefPtr<Ping> cancelled = new Ping;
    port->Send(cancelled.Get());
    port->Cancel(cancelled.Get());

    // Queued together with a second gate: taken in one pass, so cancelling it while the
    // thread works on the gate changes nothing.
    RefPtr<Gate> secondGate = new Gate;
    RefPtr<Ping> taken = new Ping;
    port->Send(secondGate.Get());
    port->Send(taken.Get());
    first->gate.Signal();
    ASSERT_TRUE(first->entered.WaitTimeout(generous));
    port->Cancel(taken.Get());
    first->gate.Signal();
    port->Wait(taken.Get());

    EXPECT_FALSE(cancelled->Handled());
    std::vector<Message*> seen = first->Seen();
    EXPECT_EQ(seen, (std::vector<Message*>{gate.Get(), secondGate.Get(), taken.Get()}));
    port->Cancel(cancelled.Get());  // no longer queued: nothing happens
}

// The thread lets go of each message as soon as it is done with it, not at the end of
// the pass: the sender's reference is then the last, and the message dies with it.
TEST_F(AsyncPortTest, HandledMessageIsReleasedBeforeTheNextOneOfItsPass) {
    port->Open();
    RefPtr<Gate> gate = new Gate;
    port->Send(gate.Get());
    ASSERT_TRUE(first->entered.WaitTimeout(generous));
    // Queued while the thread is busy: both are taken in its next pass.
    RefPtr<Ping> ping = new Ping;
    RefPtr<Gate> secondGate = new Gate;
    port->Send(ping.Get());
    port->Send(secondGate.Get());
    first->gate.Signal();
    ASSERT_TRUE(first->entered.WaitTimeout(generous));
    // The thread now waits inside the second gate, in the pass that handled the ping.
    EXPECT_TRUE(ping->Handled());
    EXPECT_EQ(ping->GetRefCount(), 1);
    first->gate.Signal();
    port->Wait(secondGate.Get());
}

TEST_F(AsyncPortTest, BatchOffersInnerMessagesInOrderAndIsHandled) {
    port->Open();
    RefPtr<Messaging::BatchMessage> batch = new Messaging::BatchMessage;
    RefPtr<Ping> a = new Ping;
    RefPtr<Unknown> b = new Unknown;
    RefPtr<Ping> c = new Ping;
    batch->AddMessage(a.Get());
    batch->AddMessage(b.Get());
    batch->AddMessage(c.Get());
    port->SendWait(batch.Get());
    EXPECT_TRUE(batch->Handled());
    EXPECT_TRUE(a->Handled());
    EXPECT_FALSE(b->Handled());
    EXPECT_TRUE(c->Handled());
    // The batch itself is never offered to a handler.
    EXPECT_EQ(first->Seen(), (std::vector<Message*>{a.Get(), b.Get(), c.Get()}));
    EXPECT_EQ(second->Seen(), std::vector<Message*>{b.Get()});
}

TEST_F(AsyncPortTest, HandlerAttachedAfterOpenIsOpenedOnTheThread) {
    port->Open();
    port->RemoveHandler(first.Get());  // not closed by removal
    port->RemoveHandler(second.Get());
    EXPECT_TRUE(first->IsOpen());
    RefPtr<RecordingHandler> late = new RecordingHandler;
    port->AttachHandler(late.Get());
    RefPtr<Unknown> unknown = new Unknown;
    port->Send(unknown.Get());
    RefPtr<Gate> gate = new Gate;
    late->gate.Signal();
    port->SendWait(gate.Get());
    EXPECT_TRUE(late->IsOpen());
    EXPECT_EQ(late->openThread.load(), second->openThread.load());
    EXPECT_EQ(late->Seen(), (std::vector<Message*>{unknown.Get(), gate.Get()}));
    EXPECT_TRUE(first->Seen().empty());
    EXPECT_TRUE(second->Seen().empty());
}

TEST_F(AsyncPortTest, DeferredMessageIsHandledWhenItsWorkIsDone) {
    port->Open();
    RefPtr<Deferred> deferred = new Deferred;
    port->Send(deferred.Get());
    RefPtr<Ping> ping = new Ping;
    port->SendWait(ping.Get());
    EXPECT_FALSE(deferred->Handled());
    EXPECT_EQ(thread->GetNumDeferredMessages(), 1);

    deferred->SetDeferredHandled(true);
    port->Send(RefPtr<Message>(new Ping));  // any wake runs a pass that sees it
    port->Wait(deferred.Get());
    EXPECT_TRUE(deferred->Handled());

    // Still deferred at Close: dropped without its handled flag.
    RefPtr<Deferred> dropped = new Deferred;
    port->Send(dropped.Get());
    port->SendWait(RefPtr<Message>(new Ping));
    port->Close();
    EXPECT_FALSE(dropped->Handled());
    EXPECT_EQ(thread->GetNumDeferredMessages(), 0);
    EXPECT_EQ(dropped->GetRefCount(), 1);
}

TEST_F(AsyncPortTest, CloseEndsAfterTheCurrentPassAndLeavesQueuedMessages) {
    port->Open();
    RefPtr<Gate> gate = new Gate;
    port->Send(gate.Get());
    ASSERT_TRUE(first->entered.WaitTimeout(generous));
    RefPtr<Ping> queued = new Ping;
    port->Send(queued.Get());
    // Open the gate only once Stop has made its stop request.
    std::thread opener([&] {
        if (thread->wakeCalled.WaitTimeout(generous)) first->gate.Signal();
    });
    port->Close();
    opener.join();
    EXPECT_FALSE(port->IsOpen());
    EXPECT_FALSE(thread->IsRunning());
    EXPECT_TRUE(gate->Handled());
    EXPECT_FALSE(queued->Handled());
    EXPECT_FALSE(first->IsOpen());
    EXPECT_EQ(first->closeThread.load(), first->openThread.load());
    EXPECT_EQ(thread->GetNumHandlers(), 0);
}

TEST_F(AsyncPortTest, DestroyingAnOpenPortStopsTheThread) {
    port->Open();
    port = nullptr;
    EXPECT_FALSE(thread->IsRunning());
    EXPECT_FALSE(first->IsOpen());
    EXPECT_FALSE(second->IsOpen());
}

TEST_F(AsyncPortTest, TimeoutGivesPeriodicDoWorkWithoutMessages) {
    thread->SetWaitTimeout(100);
    first->doWorkTarget = 5;
    auto start = std::chrono::steady_clock::now();
    port->Open();
    ASSERT_TRUE(first->doWorkReached.WaitTimeout(generous));
    // At most one pass may come early, from the open itself.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
}

TEST_F(AsyncPortTest, WithoutTimeoutDoWorkRunsOnlyAfterMessagesOrWakes) {
    // Every pass of the loop is released by a queued message or a signal of the queue's
    // event (one per message and one per wake), so k messages and w wakes allow at most
    // 2k + w passes, however slowly this machine runs. A thread that also woke by itself
    // would exceed that while the test looks on; a correct one never can.
    first->doWorkTarget = 1;
    port->Open();
    port->SendWait(RefPtr<Message>(new Ping));
    ASSERT_TRUE(first->doWorkReached.WaitTimeout(generous));  // the message's pass is done
    Threading::Event never;
    never.WaitTimeout(300);  // looking on: no result below depends on how long this takes
    const int passes = first->doWorkCalls.load();
    EXPECT_GE(passes, 1);
    EXPECT_LE(passes, 2);

    first->doWorkTarget = passes + 1;
    thread->WakeUp();
    ASSERT_TRUE(first->doWorkReached.WaitTimeout(generous));
    never.WaitTimeout(300);
    EXPECT_LE(first->doWorkCalls.load(), 2 * 1 + 1);
}

}  // namespace
