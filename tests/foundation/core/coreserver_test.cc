/*
 * Exercises the core server's lifecycle. Creating it registers it as the creating thread's
 * instance with default company, application and root-directory names. Open builds a console
 * holding one platform console handler. Each Trigger drives every attached handler's Update.
 * Close, or dropping the last reference, removes the console and the instance. The last test
 * checks the fatal report that an open server's console writes.
 */
#include "foundation/core/coreserver.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "foundation/console/win32consolehandler.h"

namespace {

// Counts Update calls into an int owned by the test, so the test sees how often a Trigger reached
// the console's handlers; that int must stay alive while the console can still call Update.
class UpdateCounter : public IO::ConsoleHandler {
public:
    explicit UpdateCounter(int* updates) : updates_(updates) {}
    void Update() override { ++*updates_; }

private:
    int* updates_;
};

TEST(CoreServerTest, StartsWithTheDefaultNamesClosedAndAsThisThreadsServer) {
    RefPtr<Core::CoreServer> server = Core::CoreServer::Create();
    EXPECT_STREQ(server->GetCompanyName().AsCharPtr(), "Greywick GmbH");
    EXPECT_STREQ(server->GetAppName().AsCharPtr(), "Vantris3");
    EXPECT_STREQ(server->GetRootDirectory().AsCharPtr(), "home:");
    EXPECT_FALSE(server->IsOpen());
    EXPECT_EQ(Core::CoreServer::Instance(), server.Get());
    // The instance is per thread: a newly started thread sees none, even while this server is
    // alive.
    std::thread other([] { EXPECT_FALSE(Core::CoreServer::HasInstance()); });
    other.join();

    server->SetCompanyName("Acme");
    server->SetAppName("Demo");
    server->SetRootDirectory("bin:");
    EXPECT_STREQ(server->GetCompanyName().AsCharPtr(), "Acme");
    EXPECT_STREQ(server->GetAppName().AsCharPtr(), "Demo");
    EXPECT_STREQ(server->GetRootDirectory().AsCharPtr(), "bin:");

    // Releasing the only reference destroys the server, and that clears the instance entry.
    server = nullptr;
    EXPECT_FALSE(Core::CoreServer::HasInstance());
}

TEST(CoreServerTest, OpenCreatesTheConsoleAndCloseDestroysIt) {
    RefPtr<Core::CoreServer> server = Core::CoreServer::Create();
    server->Open();
    EXPECT_TRUE(server->IsOpen());
    ASSERT_TRUE(IO::Console::HasInstance());
    IO::Console* console = IO::Console::Instance();
    EXPECT_TRUE(console->IsOpen());
    ASSERT_EQ(console->GetHandlers().Size(), 1);
    EXPECT_TRUE(console->GetHandlers()[0]->IsA(Win32::Win32ConsoleHandler::RTTI));

    int updates = 0;
    console->AttachHandler(RefPtr<IO::ConsoleHandler>(new UpdateCounter(&updates)));
    // Two triggers give exactly two Update calls, so each Trigger reaches the added handler once.
    server->Trigger();
    server->Trigger();
    EXPECT_EQ(updates, 2);

    server->Close();
    EXPECT_FALSE(server->IsOpen());
    EXPECT_FALSE(IO::Console::HasInstance());
}

TEST(CoreServerTest, DestroyingAnOpenServerClosesItFirst) {
    RefPtr<Core::CoreServer> server = Core::CoreServer::Create();
    server->Open();
    ASSERT_TRUE(IO::Console::HasInstance());
    // Dropping the last reference while the server is open has the same effect as Close: the
    // console goes away with the server.
    server = nullptr;
    EXPECT_FALSE(IO::Console::HasInstance());
    EXPECT_FALSE(Core::CoreServer::HasInstance());
}

TEST(CoreServerTest, FatalReportNamesTheApplicationAndTheMainThread) {
    // The expected text is a regex, hence the escaped asterisks; it requires application, thread
    // and formatted message in that order.
    EXPECT_DEATH(
        {
            RefPtr<Core::CoreServer> server = Core::CoreServer::Create();
            server->Open();
            Error("missing file '%s'", "a.db4");
        },
        "\\*\\*\\* ERROR \\*\\*\\*\nApplication: Vantris3\nThread: MainThread\nError: missing file 'a.db4'");
}

}  // namespace
