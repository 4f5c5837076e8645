/*
 * Tests IO::Console, the process-wide sink that passes each report to its attached handlers, and
 * its standard handler, which writes to the standard streams and reads lines from standard input.
 * RecordingHandler appends every call to the fixture's vector, so tests can compare the order in
 * which handlers are served. Message boxes go through Platform::SetMessageBoxHook, so none is
 * shown. StandardInputPipe swaps standard input for a pipe the test writes into. Error reports
 * through the standard handler end the process, so those run as death tests.
 */
#include "foundation/console/console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "foundation/console/win32consolehandler.h"
#include "platform/messagebox.h"

namespace {

// A handler that logs every call as "<name>.<operation>[:<text>]".
class RecordingHandler : public IO::ConsoleHandler {
public:
    // log is borrowed and must outlive the handler; the fixture owns both the vector and the
    // handlers it creates.
    RecordingHandler(std::vector<std::string>* log, const char* name, bool hasInput = false)
        : log_(log), name_(name), hasInput_(hasInput) {}

    // Calls the base class so IsOpen follows Open and Close, which the close tests check.
    void Open() override { Log("Open"); IO::ConsoleHandler::Open(); }
    void Close() override { Log("Close"); IO::ConsoleHandler::Close(); }
    void Update() override { Log("Update"); }
    void Print(const String& text) override { Log("Print", text); }
    void Error(const String& text) override { Log("Error", text); }
    void Warning(const String& text) override { Log("Warning", text); }
    void Confirm(const String& text) override { Log("Confirm", text); }
    void DebugOut(const String& text) override { Log("DebugOut", text); }
    bool HasInput() override {
        Log("HasInput");
        return hasInput_;
    }
    String GetInput() override {
        Log("GetInput");
        // Answers with the handler's own name, so a test can tell which handler supplied the
        // input.
        return String(name_);
    }

private:
    void Log(const char* operation) { log_->push_back(std::string(name_) + "." + operation); }
    void Log(const char* operation, const String& text) {
        log_->push_back(std::string(name_) + "." + operation + ":" + text.AsCharPtr());
    }

    std::vector<std::string>* log_;
    const char* name_;
    bool hasInput_;
};

class ConsoleTest : public ::testing::Test {
protected:
    // Every handler writes to the same log, so one vector records the calls of all handlers in
    // order.
    RefPtr<IO::ConsoleHandler> Handler(const char* name, bool hasInput = false) {
        return RefPtr<IO::ConsoleHandler>(new RecordingHandler(&log, name, hasInput));
    }

    std::vector<std::string> log;
    RefPtr<IO::Console> console = IO::Console::Create();
};

TEST_F(ConsoleTest, IsTheProcessWideInstanceWhileItLives) {
    // The instance is process-wide, not per thread: another thread sees the same console.
    EXPECT_EQ(IO::Console::Instance(), console.Get());
    std::thread other([this] { EXPECT_EQ(IO::Console::Instance(), console.Get()); });
    other.join();
    console = nullptr;
    EXPECT_FALSE(IO::Console::HasInstance());
}

TEST_F(ConsoleTest, ReplacingTheConsoleKeepsTheNewOneCurrent) {
    console = IO::Console::Create();  // the new one exists before the old one goes
    EXPECT_EQ(IO::Console::Instance(), console.Get());
}

TEST_F(ConsoleTest, HandlerAttachedLastIsServedFirst) {
    console->AttachHandler(Handler("a"));
    console->AttachHandler(Handler("b"));
    // AttachHandler opens each handler, which logs a.Open and b.Open, so the log is cleared before
    // the calls under test.
    log.clear();
    console->Print("n=%d", 1);
    console->Warning("w");
    console->Confirm("c");
    console->DebugOut("d%s", "!");
    console->Error("e");  // handlers that drop the report let it return
    console->Update();
    // Each call reaches b before a: handlers are served from the last attached back to the first.
    const std::vector<std::string> expected = {"b.Print:n=1", "a.Print:n=1", "b.Warning:w",   "a.Warning:w",
                                               "b.Confirm:c", "a.Confirm:c", "b.DebugOut:d!", "a.DebugOut:d!",
                                               "b.Error:e",   "a.Error:e",   "b.Update",      "a.Update"};
    EXPECT_EQ(log, expected);
}

TEST_F(ConsoleTest, PrintOfAStringPassesItUnformatted) {
    console->AttachHandler(Handler("a"));
    log.clear();
    // The String overload does not format, so 100%d stays as written.
    console->Print(String("100%d done"));
    EXPECT_EQ(log, std::vector<std::string>{"a.Print:100%d done"});
}

TEST_F(ConsoleTest, CloseRemovesEveryHandlerOnceInArrayOrder) {
    RefPtr<IO::ConsoleHandler> a = Handler("a"), b = Handler("b"), c = Handler("c");
    console->AttachHandler(a);
    console->AttachHandler(b);
    console->AttachHandler(c);
    EXPECT_TRUE(a->IsOpen());
    log.clear();
    console->Close();
    // Handlers close from the last attached to the first, and the list is empty afterwards.
    EXPECT_EQ(log, (std::vector<std::string>{"c.Close", "b.Close", "a.Close"}));
    EXPECT_EQ(console->GetHandlers().Size(), 0);
    EXPECT_FALSE(a->IsOpen());
    EXPECT_FALSE(console->IsOpen());
    EXPECT_EQ(a->GetRefCount(), 1);  // the console let go of its reference
}

TEST_F(ConsoleTest, RemovingAnUnknownHandlerIsIgnored) {
    console->AttachHandler(Handler("a"));
    console->RemoveHandler(Handler("stranger"));
    EXPECT_EQ(console->GetHandlers().Size(), 1);
}

TEST_F(ConsoleTest, DestroyingAnOpenConsoleClosesItsHandlers) {
    RefPtr<IO::ConsoleHandler> a = Handler("a");
    console->Open();
    console->AttachHandler(a);
    // Dropping the last reference destroys the console, which closes a and clears the instance.
    console = nullptr;
    EXPECT_FALSE(a->IsOpen());
    EXPECT_FALSE(IO::Console::HasInstance());
}

TEST_F(ConsoleTest, LongReportsAreCutTo4095Characters) {
    console->AttachHandler(Handler("a"));
    log.clear();
    // 6000 characters exceed the report buffer; the handler receives only the first 4095.
    std::string text(6000, 'x');
    console->Warning("%s", text.c_str());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "a.Warning:" + std::string(4095, 'x'));
}

TEST_F(ConsoleTest, InputComesFromTheFirstHandlerThatHasSome) {
    console->AttachHandler(Handler("a", true));
    console->AttachHandler(Handler("b", false));
    console->AttachHandler(Handler("c", true));
    log.clear();
    EXPECT_TRUE(console->HasInput());
    // Only c is asked: it is served first and answers yes.
    EXPECT_EQ(log, std::vector<std::string>{"c.HasInput"});

    // Handlers sit newest first, so index 0 is c. Without it, b says no and a answers both
    // HasInput and GetInput.
    console->RemoveHandler(console->GetHandlers()[0]);
    log.clear();
    EXPECT_STREQ(console->GetInput().AsCharPtr(), "a");
    EXPECT_EQ(log, (std::vector<std::string>{"b.HasInput", "a.HasInput", "a.GetInput"}));
}

TEST_F(ConsoleTest, WithoutInputGetInputIsEmpty) {
    console->AttachHandler(Handler("a", false));
    EXPECT_FALSE(console->HasInput());
    EXPECT_TRUE(console->GetInput().IsEmpty());
}

// Counts the message boxes the hook receives instead of showing them.
int boxesShown = 0;
int CountBox(const char*, const char*, uint32_t) {
    ++boxesShown;
    return Platform::kMessageBoxOk;
}

// Nothing reaches the standard streams or a message box, and even Error returns.
TEST_F(ConsoleTest, ConsoleWithoutHandlersSwallowsEverything) {
    boxesShown = 0;
    Platform::SetMessageBoxHook(&CountBox);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    console->Print(String("p"));
    console->Print("p%d", 1);
    console->Warning("w");
    console->Confirm("c");
    console->DebugOut("d");
    console->Update();
    console->Error("e");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // The hook is removed before the checks, so a failing check does not leave it installed.
    Platform::SetMessageBoxHook(nullptr);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    EXPECT_EQ(boxesShown, 0);
    EXPECT_FALSE(console->HasInput());
    EXPECT_TRUE(console->GetInput().IsEmpty());
}

TEST_F(ConsoleTest, ReportsFromManyThreadsNeverInterleave) {
    console->AttachHandler(Handler("a"));
    log.clear();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < 200; i++) console->Print("%d-%d", t, i);
        });
    }
    for (std::thread& thread : threads) thread.join();
    // Four threads with 200 prints each give 800 entries. The vector itself has no lock, so the
    // count only holds if the console serializes its calls into handlers.
    EXPECT_EQ(log.size(), 800u);
}

TEST_F(ConsoleTest, OpenAttachesTheStandardHandler) {
    console->Open();
    ASSERT_EQ(console->GetHandlers().Size(), 1);
    // Open attaches one standard handler by itself.
    EXPECT_TRUE(console->GetHandlers()[0]->IsA(Win32::Win32ConsoleHandler::RTTI));
    EXPECT_TRUE(console->IsOpen());
}

// The standard handler's streams.
class StandardHandlerTest : public ::testing::Test {
protected:
    // Records title|text of each box instead of showing it.
    static int Box(const char* title, const char* text, uint32_t) {
        boxes.push_back(std::string(title) + "|" + text);
        return Platform::kMessageBoxOk;
    }
    void SetUp() override {
        boxes.clear();
        Platform::SetMessageBoxHook(&Box);
    }
    void TearDown() override {
        Platform::SetMessageBoxHook(nullptr);
        // Unsets the debug variable so no later test inherits it.
        unsetenv("VANTRIS_DEBUG_OUTPUT");
    }

    static std::vector<std::string> boxes;
    RefPtr<Win32::Win32ConsoleHandler> handler = Win32::Win32ConsoleHandler::Create();
};
std::vector<std::string> StandardHandlerTest::boxes;

TEST_F(StandardHandlerTest, PrintGoesToStandardOutputAsIs) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    handler->Print("line one\n");
    handler->Print("no line end");
    // Print adds no line end of its own.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "line one\nno line end");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(StandardHandlerTest, WarningAndConfirmGoToStandardErrorConfirmAlsoToABox) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    handler->Warning("careful\n");
    handler->Confirm("really?");
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    // rfind at position 0 only checks that stderr starts with the warning followed by the confirm
    // text; anything after it is allowed.
    EXPECT_EQ(err.rfind("careful\nreally?", 0), 0u) << err;
    // Confirm also shows exactly one box carrying the confirm text.
    EXPECT_EQ(boxes, std::vector<std::string>{"VANTRIS3 MESSAGE|really?"});
}

TEST_F(StandardHandlerTest, DebugOutReachesStandardErrorOnlyWhenAsked) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    unsetenv("VANTRIS_DEBUG_OUTPUT");
    // Without the variable DebugOut writes nothing; once it is set to 1 the text goes to stderr.
    handler->DebugOut("hidden");
    setenv("VANTRIS_DEBUG_OUTPUT", "1", 1);
    handler->DebugOut("shown");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "shown");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(StandardHandlerTest, PrintWithoutStandardOutputWritesNothingAndGoesOn) {
    // Runs in a child process because it closes stdout. Reaching std::_Exit(0) shows that Print
    // returned, and _Exit skips static destructors and atexit handlers.
    EXPECT_EXIT(
        {
            ::close(STDOUT_FILENO);
            RefPtr<Win32::Win32ConsoleHandler> detached = Win32::Win32ConsoleHandler::Create();
            detached->Print("nowhere");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Standard input replaced by a pipe for the length of a test.
class StandardInputPipe {
public:
    StandardInputPipe() {
        // Keeps a duplicate of the real stdin so the destructor can restore it.
        saved_ = ::dup(STDIN_FILENO);
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        ::dup2(fds[0], STDIN_FILENO);
        ::close(fds[0]);
        writer_ = fds[1];
    }
    ~StandardInputPipe() {
        // After CloseWriter writer_ is -1, so the write end is not closed twice.
        if (writer_ >= 0) ::close(writer_);
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
    }
    void Type(const char* text) { EXPECT_EQ(::write(writer_, text, std::strlen(text)), ssize_t(std::strlen(text))); }
    // Closing the write end makes readers see end of input.
    void CloseWriter() {
        ::close(writer_);
        writer_ = -1;
    }

private:
    int saved_;
    int writer_;
};

TEST(StandardHandlerInputTest, ReadsATypedLineWithoutItsLineEnd) {
    StandardInputPipe input;
    RefPtr<Win32::Win32ConsoleHandler> handler = Win32::Win32ConsoleHandler::Create();
    // Nothing has been typed yet: HasInput answers false instead of waiting.
    EXPECT_FALSE(handler->HasInput());
    input.Type("abc\r\n");
    EXPECT_TRUE(handler->HasInput());
    // Both the carriage return and the line feed are stripped.
    EXPECT_STREQ(handler->GetInput().AsCharPtr(), "abc");
    EXPECT_FALSE(handler->HasInput());
    input.CloseWriter();
    EXPECT_FALSE(handler->HasInput());  // end of input is not input
    EXPECT_TRUE(handler->GetInput().IsEmpty());
}

TEST(StandardHandlerInputTest, ReturnsOneLineAtATime) {
    StandardInputPipe input;
    RefPtr<Win32::Win32ConsoleHandler> handler = Win32::Win32ConsoleHandler::Create();
    // Three lines and half of a fourth arrive in one piece.
    input.Type("first\nsecond\r\n\nfou");
    std::vector<std::string> lines;
    while (handler->HasInput()) lines.push_back(handler->GetInput().AsCharPtr());
    // An empty line between two line ends still counts as a line.
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", ""}));
    // The half line waits for its end; the last line of the input needs none.
    input.Type("rth\nfifth");
    ASSERT_TRUE(handler->HasInput());
    EXPECT_STREQ(handler->GetInput().AsCharPtr(), "fourth");
    input.CloseWriter();
    // After the writer closes, fifth is a line although no line end follows it.
    ASSERT_TRUE(handler->HasInput());
    EXPECT_STREQ(handler->GetInput().AsCharPtr(), "fifth");
    EXPECT_FALSE(handler->HasInput());
}

TEST(StandardHandlerErrorTest, UnnamedThreadWithoutCoreServerReportsMainAndUnknownApplication) {
    EXPECT_DEATH(
        {
            RefPtr<IO::Console> console = IO::Console::Create();
            console->Open();
            std::thread worker([] { Error("bad %d", 1); });
            worker.join();
        },
        "\\*\\*\\* ERROR \\*\\*\\*\nApplication: \\?\\?\\?\nThread: Main\nError: bad 1");
}

}  // namespace
