/*
 * Tests messages and the plain synchronous port: a fresh message's flags and id, how a port offers
 * a message to its handlers, and how attaching, removing and destroying change handler state.
 * Recorder counts every message it is offered and every close. On a Ping it also bumps answer and
 * returns its takes flag. So the tests can tell how many handlers saw a message and whether any of
 * them took it.
 */
#include "foundation/messaging/port.h"

#include <gtest/gtest.h>

#include "foundation/messaging/handler.h"
#include "foundation/messaging/message.h"

namespace Sample {

class Ping : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(Ping)
    VANTRIS_DECLARE_MSGID
    int answer = 0;
};

class Pong : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(Pong)
    VANTRIS_DECLARE_MSGID
};

class Recorder : public Messaging::Handler {
    VANTRIS_DECLARE_CLASS(Recorder)
    bool HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        // Counts every offer, whether taken or not.
        seen++;
        if (msg->CheckId(Ping::Id)) {
            msg.Cast<Ping>()->answer++;
            return takes;
        }
        return false;
    }
    void Close() override {
        closed++;
        Messaging::Handler::Close();
    }
    bool takes = true;
    int seen = 0;
    int closed = 0;
};

}  // namespace Sample

VANTRIS_IMPLEMENT_CLASS(Sample::Ping, "PING", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Sample::Ping)
VANTRIS_IMPLEMENT_CLASS(Sample::Pong, "PONG", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Sample::Pong)
VANTRIS_IMPLEMENT_CLASS(Sample::Recorder, "RECO", Messaging::Handler)

namespace {

TEST(MessageTest, NewMessageStateAndIds) {
    RefPtr<Sample::Ping> ping = Sample::Ping::Create();
    RefPtr<Messaging::Message> base = ping;
    EXPECT_FALSE(base->Handled());
    EXPECT_FALSE(base->IsDeferred());
    EXPECT_FALSE(base->DeferredHandled());
    // An id is identified by the address of its class's static Id; a subclass's id differs from
    // the base Message id.
    EXPECT_EQ(base->GetId(), &Sample::Ping::Id);
    EXPECT_NE(base->GetId(), &Sample::Pong::Id);
    EXPECT_NE(base->GetId(), &Messaging::Message::Id);
    EXPECT_TRUE(base->IsA(Messaging::Message::RTTI));
    // Calling SetHandled twice simply leaves the flag set.
    base->SetHandled();
    base->SetHandled();
    EXPECT_TRUE(base->Handled());
    EXPECT_EQ(Messaging::Message::RTTI.GetFourCC(), FourCC("MSG_"));
}

TEST(PortTest, EveryHandlerSeesTheMessageEvenAfterOneTookIt) {
    RefPtr<Messaging::Port> port = Messaging::Port::Create();
    RefPtr<Sample::Recorder> first = Sample::Recorder::Create();
    RefPtr<Sample::Recorder> second = Sample::Recorder::Create();
    second->takes = false;
    port->AttachHandler(first.Cast<Messaging::Handler>());
    port->AttachHandler(second.Cast<Messaging::Handler>());
    EXPECT_TRUE(first->IsOpen());

    RefPtr<Sample::Ping> ping = Sample::Ping::Create();
    port->Send(ping.Cast<Messaging::Message>());
    EXPECT_EQ(first->seen, 1);
    EXPECT_EQ(second->seen, 1);
    // Both recorders bumped answer, so the port kept offering the Ping after the first recorder
    // took it. This differs from the handler thread in the async tests, where only the first
    // taking handler sees a message.
    EXPECT_EQ(ping->answer, 2);
    EXPECT_TRUE(ping->Handled());

    // Nobody takes a Pong: it stays unhandled.
    RefPtr<Sample::Pong> pong = Sample::Pong::Create();
    port->Send(pong.Cast<Messaging::Message>());
    EXPECT_FALSE(pong->Handled());
}

TEST(PortTest, PortWithoutHandlersLeavesTheMessageUnhandled) {
    RefPtr<Messaging::Port> port = Messaging::Port::Create();
    RefPtr<Sample::Ping> ping = Sample::Ping::Create();
    port->Send(ping.Cast<Messaging::Message>());
    EXPECT_FALSE(ping->Handled());
}

TEST(PortTest, RemovingHandlersClosesThem) {
    RefPtr<Messaging::Port> port = Messaging::Port::Create();
    RefPtr<Sample::Recorder> a = Sample::Recorder::Create();
    RefPtr<Sample::Recorder> b = Sample::Recorder::Create();
    RefPtr<Sample::Recorder> c = Sample::Recorder::Create();
    port->AttachHandler(a.Cast<Messaging::Handler>());
    port->AttachHandler(b.Cast<Messaging::Handler>());
    port->AttachHandler(c.Cast<Messaging::Handler>());

    // Removal closes b at once and keeps the other handlers in order, so c moves to index 1.
    port->RemoveHandler(b.Cast<Messaging::Handler>());
    EXPECT_FALSE(b->IsOpen());
    EXPECT_EQ(b->closed, 1);
    ASSERT_EQ(port->GetHandlers().Size(), 2);
    EXPECT_TRUE(port->GetHandlers()[1] == c.Get());
    port->RemoveHandler(b.Cast<Messaging::Handler>());  // not attached: nothing happens
    EXPECT_EQ(b->closed, 1);

    // This sets c->closed to 1; RemoveAllHandlers then closes only a, so every count stays at 1.
    c->Close();  // already closed handlers are not closed again
    port->RemoveAllHandlers();
    EXPECT_EQ(a->closed, 1);
    EXPECT_EQ(c->closed, 1);
    EXPECT_EQ(port->GetHandlers().Size(), 0);
}

TEST(PortTest, DestroyingAPortReleasesHandlersWithoutClosingThem) {
    RefPtr<Sample::Recorder> handler = Sample::Recorder::Create();
    {
        RefPtr<Messaging::Port> port = Messaging::Port::Create();
        port->AttachHandler(handler.Cast<Messaging::Handler>());
        // One reference belongs to the test and one is held by the port.
        EXPECT_EQ(handler->GetRefCount(), 2);
    }
    EXPECT_EQ(handler->GetRefCount(), 1);
    EXPECT_TRUE(handler->IsOpen());
    EXPECT_EQ(handler->closed, 0);
}

TEST(PortTest, RegisterMessageKeepsASortedListWithoutDuplicates) {
    RefPtr<Messaging::Port> port = Messaging::Port::Create();
    port->RegisterMessage(Sample::Pong::Id);
    port->RegisterMessage(Sample::Ping::Id);
    port->RegisterMessage(Sample::Pong::Id);
    const Array<Messaging::MessageId>& ids = port->GetAcceptedMessages();
    ASSERT_EQ(ids.Size(), 2);
    // Pong was registered first, yet the ids come back in ascending order, and the repeated Pong
    // was dropped.
    EXPECT_LT(ids[0], ids[1]);
}

}  // namespace
