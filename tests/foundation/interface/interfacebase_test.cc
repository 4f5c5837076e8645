/*
 * Tests InterfaceBase through a test interface that, in Open, creates a blocking handler thread,
 * sets it as the handler thread and attaches its own NameHandler to it before calling the base
 * Open. NameHandler answers Query messages with the names it holds, so a query sent with SendWait
 * shows which names a handler received. The fixture makes a fresh CoreServer for each test. The
 * tests expect Open to copy the core server's names once and AttachHandler on the interface to
 * pass them on. They also expect Close, or releasing an open interface, to stop the thread and
 * close its handlers.
 */
#include "foundation/interface/interfacebase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "foundation/core/coreserver.h"
#include "foundation/interface/interfacehandlerbase.h"
#include "foundation/messaging/blockinghandlerthread.h"

namespace InterfaceTest {

// Message with two strings that NameHandler fills in; the sender reads them once SendWait has
// returned.
class Query : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(Query)
    VANTRIS_DECLARE_MSGID
    std::string company;
    std::string app;
};

// Answers Query with the names it carries on the service thread.
class NameHandler : public Interface::InterfaceHandlerBase {
    VANTRIS_DECLARE_CLASS(NameHandler)
    bool HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        // Any message other than Query is left alone and reported as unhandled by returning false.
        if (!msg->CheckId(Query::Id)) return false;
        // The downcast relies on the CheckId test above having matched Query's id.
        Query* query = static_cast<Query*>(msg.Get());
        // Copies the handler's own names, so a handler that was never given names writes empty
        // strings.
        query->company = GetCompanyName().AsCharPtr();
        query->app = GetAppName().AsCharPtr();
        return true;
    }
    void Close() override {
        // Records the close before the base runs, so the tests can see that the interface closed
        // this handler.
        closed = true;
        Interface::InterfaceHandlerBase::Close();
    }
    // Atomic so the test thread can read it without a data race, whichever thread runs Close.
    std::atomic<bool> closed{false};
};

// An interface server as the IO and sound interfaces build theirs: thread created and
// equipped inside Open, handler attached to the thread directly.
class TestInterface : public Interface::InterfaceBase {
    VANTRIS_DECLARE_CLASS(TestInterface)
    bool Open() override {
        // A new thread on each Open, kept in a member so tests can inspect it and keep it alive
        // after the interface is gone.
        thread = new Messaging::BlockingHandlerThread;
        thread->SetName("TestInterface Thread");
        // The open test reads core id 2 back to show the setting survives Open.
        thread->SetCoreId(2);
        // The thread is set before the base Open runs, which the tests expect to leave the thread
        // running.
        SetHandlerThread(thread.Get());
        // Attached straight to the thread rather than through the interface's AttachHandler, so
        // this handler is given no names.
        thread->AttachHandler(handler.Get());
        return Interface::InterfaceBase::Open();
    }
    // Exists from construction, so its still-empty names can be checked before Open.
    RefPtr<NameHandler> handler = new NameHandler;
    RefPtr<Messaging::BlockingHandlerThread> thread;
};

}  // namespace InterfaceTest

// Registers each class with its four-character code and its parent class.
VANTRIS_IMPLEMENT_CLASS(InterfaceTest::Query, "TQRY", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(InterfaceTest::Query)
VANTRIS_IMPLEMENT_CLASS(InterfaceTest::NameHandler, "TNMH", Interface::InterfaceHandlerBase)
VANTRIS_IMPLEMENT_CLASS(InterfaceTest::TestInterface, "TIFC", Interface::InterfaceBase)

namespace {

using namespace InterfaceTest;

class InterfaceBaseTest : public ::testing::Test {
protected:
    // Each test gets a fresh CoreServer, and Open takes its names from it; releasing it in
    // TearDown keeps name settings out of later tests.
    void SetUp() override { coreServer = new Core::CoreServer; }
    void TearDown() override { coreServer = nullptr; }
    RefPtr<Core::CoreServer> coreServer;
};

TEST_F(InterfaceBaseTest, DefaultsBeforeOpen) {
    RefPtr<TestInterface> iface = new TestInterface;
    // Before Open the root directory already holds its home: default, while both names are still
    // empty.
    EXPECT_STREQ(iface->GetRootDirectory().AsCharPtr(), "home:");
    EXPECT_TRUE(iface->GetCompanyName().IsEmpty());
    EXPECT_TRUE(iface->GetAppName().IsEmpty());
    EXPECT_FALSE(iface->IsOpen());
    // The handler has no names either until something hands them on.
    EXPECT_TRUE(iface->handler->GetCompanyName().IsEmpty());
}

TEST_F(InterfaceBaseTest, OpenCopiesTheCoreServerNamesAndAttachHandsThemOn) {
    coreServer->SetCompanyName("Example Studio");
    coreServer->SetAppName("Hidden Things");
    coreServer->SetRootDirectory("/games/hidden");
    RefPtr<TestInterface> iface = new TestInterface;
    // Open copies the company name, app name and root directory that were set just above.
    iface->Open();
    ASSERT_TRUE(iface->IsOpen());
    EXPECT_STREQ(iface->GetCompanyName().AsCharPtr(), "Example Studio");
    EXPECT_STREQ(iface->GetAppName().AsCharPtr(), "Hidden Things");
    EXPECT_STREQ(iface->GetRootDirectory().AsCharPtr(), "/games/hidden");
    // The core id set in Open survives the base Open.
    EXPECT_EQ(iface->thread->GetCoreId(), 2);

    // A handler attached through the interface carries its names on the thread.
    iface->RemoveHandler(iface->handler.Get());
    // Replaces the handler that Open attached directly, so the Query below is answered by one
    // attached through the interface.
    RefPtr<NameHandler> attached = new NameHandler;
    iface->AttachHandler(attached.Get());
    EXPECT_STREQ(attached->GetCompanyName().AsCharPtr(), "Example Studio");
    RefPtr<Query> query = new Query;
    // SendWait blocks until the handler thread has processed the query, so its fields can be read
    // right after.
    iface->SendWait(query.Get());
    EXPECT_EQ(query->company, "Example Studio");
    EXPECT_EQ(query->app, "Hidden Things");

    // Copied once: later changes of the core server do not reach the interface.
    coreServer->SetAppName("Renamed");
    // Still the name copied at Open, not the core server's new one.
    EXPECT_STREQ(iface->GetAppName().AsCharPtr(), "Hidden Things");
    iface->Close();
    EXPECT_FALSE(iface->IsOpen());
    // Close reached the handler attached through the interface.
    EXPECT_TRUE(attached->closed.load());
    // Close also detaches every handler from the thread.
    EXPECT_EQ(iface->thread->GetNumHandlers(), 0);
}

TEST_F(InterfaceBaseTest, DefaultCoreServerNamesReachTheInterface) {
    RefPtr<TestInterface> iface = new TestInterface;
    iface->Open();
    // With no names set, the core server's default names pass through unchanged.
    EXPECT_STREQ(iface->GetCompanyName().AsCharPtr(), "Greywick GmbH");
    EXPECT_STREQ(iface->GetAppName().AsCharPtr(), "Vantris3");
    // The root directory default is the same one the interface has before Open.
    EXPECT_STREQ(iface->GetRootDirectory().AsCharPtr(), "home:");
}

TEST_F(InterfaceBaseTest, HandlerAttachedToTheThreadDirectlyKeepsEmptyNames) {
    RefPtr<TestInterface> iface = new TestInterface;
    iface->Open();
    RefPtr<Query> query = new Query;
    // Answered by the handler from TestInterface::Open, which was never given names.
    iface->SendWait(query.Get());
    EXPECT_EQ(query->company, "");
    EXPECT_EQ(query->app, "");
}

TEST_F(InterfaceBaseTest, AttachingAPlainHandlerIsFatal) {
    RefPtr<TestInterface> iface = new TestInterface;
    // A handler thread is set without calling Open, so AttachHandler has a thread to attach to.
    iface->SetHandlerThread(RefPtr<Messaging::HandlerThreadBase>(new Messaging::BlockingHandlerThread));
    RefPtr<Messaging::Handler> plain = new Messaging::Handler;
    // The death message names InterfaceHandlerBase: a plain Messaging::Handler is refused.
    EXPECT_DEATH(iface->AttachHandler(plain), "InterfaceHandlerBase");
}

TEST_F(InterfaceBaseTest, DestroyingAnOpenInterfaceStopsItsThread) {
    RefPtr<TestInterface> iface = new TestInterface;
    iface->Open();
    // Extra references keep the thread and handler alive after the interface itself is released.
    RefPtr<Messaging::BlockingHandlerThread> thread = iface->thread;
    RefPtr<NameHandler> handler = iface->handler;
    ASSERT_TRUE(thread->IsRunning());
    // Dropping the last reference to an open interface must stop its thread and close its handlers
    // without an explicit Close.
    iface = nullptr;
    EXPECT_FALSE(thread->IsRunning());
    EXPECT_TRUE(handler->closed.load());
}

}  // namespace
