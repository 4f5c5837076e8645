/*
 * Tests the process-wide debug layer: one-time setup, fatal errors and assertions, warnings and
 * confirmations, message boxes, sleep rounding, exit order and per-thread singletons. The fixture
 * points the platform's message-box and window-minimise hooks at a recorder, so each box becomes a
 * text line and no real dialog appears. Fatal paths run as death tests, and their reports are
 * matched on standard error. Whether a console exists decides between the bare box text and the
 * console's fuller report, so each test creates a console or leaves it out on purpose.
 */
#include "foundation/core/debug.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "foundation/console/console.h"
#include "foundation/core/factory.h"
#include "foundation/core/singleton.h"
#include "foundation/threading/thread.h"
#include "foundation/util/globalinterntable.h"
#include "foundation/util/interntable.h"
#include "platform/messagebox.h"

namespace {

// Records every box and window minimisation in the order they happen.
struct BoxRecorder {
    // Shared by all tests, so SetUp clears it; entries read 'box title | text | style' or
    // 'minimise class'.
    static std::vector<std::string> events;
    // When false, Minimise records nothing and reports failure, as if no window had been found.
    static bool windowExists;

    static int Box(const char* title, const char* text, uint32_t style) {
        events.push_back(std::string("box ") + title + " | " + text + " | " + std::to_string(style));
        return Platform::kMessageBoxOk;
    }
    static bool Minimise(const char* windowClass) {
        if (!windowExists) return false;
        events.push_back(std::string("minimise ") + windowClass);
        return true;
    }
};
std::vector<std::string> BoxRecorder::events;
bool BoxRecorder::windowExists = false;

class DebugTest : public ::testing::Test {
protected:
    void SetUp() override {
        BoxRecorder::events.clear();
        BoxRecorder::windowExists = false;
        // Hooks are installed for each test and reset to null in TearDown, so recorder state never
        // carries over between tests.
        Platform::SetMessageBoxHook(&BoxRecorder::Box);
        Platform::SetMinimiseWindowHook(&BoxRecorder::Minimise);
    }
    void TearDown() override {
        Platform::SetMessageBoxHook(nullptr);
        Platform::SetMinimiseWindowHook(nullptr);
    }
};

TEST_F(DebugTest, SetupRunsOnceBeforeMainAndLaterCallsChangeNothing) {
    // The first allocation of static initialisation has set the process up already.
    ASSERT_TRUE(IsSystemSetUp());
    GlobalInternTable* global = GlobalInternTable::Instance();
    InternTable* mine = InternTable::Instance();
    ASSERT_NE(global, nullptr);
    ASSERT_NE(mine, nullptr);
    // Later setup calls must keep the intern tables that already exist; setup only acts once.
    SystemSetup();
    SystemSetup();
    EXPECT_EQ(GlobalInternTable::Instance(), global);
    EXPECT_EQ(InternTable::Instance(), mine);
    EXPECT_STREQ(Threading::Thread::GetMyThreadName(), "MainThread");
}

TEST_F(DebugTest, ErrorWithoutConsoleShowsTheBareFormatText) {
    ASSERT_FALSE(IO::Console::HasInstance());
    // Without a console the box shows the format string itself: the regex expects '%d' and '%s'
    // unfilled, not 42 and x.
    EXPECT_DEATH(Error("value %d of %s", 42, "x"), "\\[VANTRIS3 SYSTEM ERROR\\]\nvalue %d of %s\n");
}

TEST_F(DebugTest, AssertionsWithoutConsoleShowTheExpressionAlone) {
    // The expression, then only the line that names the crash dump.
    EXPECT_DEATH(AssertionFailed("count > 0", "list.cc", 12),
                 "\\[VANTRIS3 SYSTEM ERROR\\]\ncount > 0\n\nCrash dump: [^\n]*\\.dmp\n$");
    // When no console exists, the message argument is dropped, and the output is the same as for
    // the plain assertion.
    EXPECT_DEATH(AssertionFailedMessage("count > 0", "never empty", "list.cc", 12),
                 "\\[VANTRIS3 SYSTEM ERROR\\]\ncount > 0\n\nCrash dump: [^\n]*\\.dmp\n$");
}

TEST_F(DebugTest, AssertionsWithConsoleReportExpressionMessageFileAndLine) {
    // With an open console the report goes through it, so it starts with 'Error: ' and gives the
    // message, the expression, the file and the line, in that order.
    EXPECT_DEATH(
        {
            RefPtr<IO::Console> console = IO::Console::Create();
            console->Open();
            AssertionFailedMessage("count > 0", "never empty", "list.cc", 12);
        },
        "Error: \\*\\*\\* VANTRIS ASSERTION \\*\\*\\*\nprogrammer says: never empty\nexpression: count > 0\n"
        "file: list.cc\nline: 12\n");
    // Without a message, the 'programmer says' line is left out and the other lines keep their
    // order.
    EXPECT_DEATH(
        {
            RefPtr<IO::Console> console = IO::Console::Create();
            console->Open();
            AssertionFailed("count > 0", "list.cc", 12);
        },
        "Error: \\*\\*\\* VANTRIS ASSERTION \\*\\*\\*\nexpression: count > 0\nfile: list.cc\nline: 12\n");
}

TEST_F(DebugTest, ABoxOnStandardErrorStartsOnALineOfItsOwn) {
    // The console's report of a text without a line end comes first; the box's title in
    // brackets must not be glued to its last line.
    EXPECT_DEATH(
        {
            RefPtr<IO::Console> console = IO::Console::Create();
            console->Open();
            Error("Failed to load 'export:ui/mainmenu.xml'");
        },
        "Error: Failed to load 'export:ui/mainmenu.xml'\n\\[VANTRIS3 SYSTEM ERROR\\]\n\\*\\*\\* ERROR");
    // Confirm returns, so standard error can be captured in this process. The capture must hold
    // the console's echo of the formatted text, then the box's bracketed title and text on fresh
    // lines.
    RefPtr<IO::Console> console = IO::Console::Create();
    console->Open();
    ::testing::internal::CaptureStderr();
    Confirm("Can't open '%s'", "a.db4");
    const std::string shown = ::testing::internal::GetCapturedStderr();
    console->Close();
    EXPECT_EQ(shown, "Can't open 'a.db4'\n[VANTRIS3 MESSAGE]\nCan't open 'a.db4'\n");
}

TEST_F(DebugTest, ErrorThroughAConsoleWithoutHandlersStillEndsTheProcess) {
    // Such a console swallows the report; the fatal error must not return to its caller.
    EXPECT_DEATH(
        {
            RefPtr<IO::Console> console = IO::Console::Create();
            Error("lost %d", 3);
        },
        "\\[VANTRIS3 SYSTEM ERROR\\]\nlost 3\n");
}

TEST_F(DebugTest, WarningAndConfirmWithoutConsoleShowTheFormattedTextAndReturn) {
    // '%%' in the format becomes a single percent sign, so the recorded text ends in '90%'.
    Warning("disk %s at %d%%", "D", 90);
    Confirm("sure?");
    ASSERT_EQ(BoxRecorder::events.size(), 2u);
    // Both calls produce a box with the formatted text, the same title and the same style, and
    // each call returns.
    EXPECT_EQ(BoxRecorder::events[0], "box VANTRIS3 MESSAGE | disk D at 90% | 327696");
    EXPECT_EQ(BoxRecorder::events[1], "box VANTRIS3 MESSAGE | sure? | 327696");
}

TEST_F(DebugTest, WarningWithoutConsoleIsCutAt4095Characters) {
    // 5000 characters go in; the recorded text keeps only the first 4095, and the call still
    // returns normally.
    std::string longText(5000, 'w');
    Warning("%s", longText.c_str());
    ASSERT_EQ(BoxRecorder::events.size(), 1u);
    EXPECT_EQ(BoxRecorder::events[0], "box VANTRIS3 MESSAGE | " + std::string(4095, 'w') + " | 327696");
}

TEST_F(DebugTest, MessageBoxMinimisesTheGameWindowFirstWhenItExists) {
    // With the window present, the minimise comes before its box; with the window absent, only the
    // box is recorded.
    BoxRecorder::windowExists = true;
    EXPECT_EQ(SystemMessageBox("hello"), Platform::kMessageBoxOk);
    BoxRecorder::windowExists = false;
    SystemMessageBox("again");
    ASSERT_EQ(BoxRecorder::events.size(), 3u);
    EXPECT_EQ(BoxRecorder::events[0], "minimise Vantris3::MainWindow");
    EXPECT_EQ(BoxRecorder::events[1], "box VANTRIS3 MESSAGE | hello | 327696");
    EXPECT_EQ(BoxRecorder::events[2], "box VANTRIS3 MESSAGE | again | 327696");
}

TEST_F(DebugTest, SystemErrorShowsTheFatalBoxThenAborts) {
    // SystemError ends through abort, so the child dies by SIGABRT rather than with an exit code,
    // after writing the fatal text.
    EXPECT_EXIT(SystemError("gone"), ::testing::KilledBySignal(SIGABRT), "\\[VANTRIS3 SYSTEM ERROR\\]\ngone\n");
}

TEST(SleepTest, CutsTheFractionOfAMillisecond) {
    struct Case {
        double seconds;
        int64_t milliseconds;
    };
    // The fraction of a millisecond is cut off, never rounded up: 0.0015 s gives 1, and 0.0999 s
    // is 99.9 ms, which gives 99, not 100. Negative input gives 0.
    const Case cases[] = {{0.0015, 1}, {0.0009, 0}, {0.001, 1}, {2.0, 2000}, {0.0, 0}, {-1.0, 0}, {0.0999, 99}};
    for (const Case& c : cases) EXPECT_EQ(SleepMilliseconds(c.seconds), c.milliseconds) << c.seconds;
}

// Writes its name to standard error when the process exits through SystemExit.
class NamedExitHandler : public ExitHandler {
public:
    explicit NamedExitHandler(const char* name) : name_(name) {}
    // Appends ' tables' only while either intern table still exists, so the expected output, which
    // has no ' tables', proves that the tables are freed before any handler runs.
    void OnExit() override {
        std::fprintf(stderr, "%s%s\n", name_,
                     GlobalInternTable::HasInstance() || InternTable::HasInstance() ? " tables" : "");
    }

private:
    const char* name_;
};

// Reports at static destruction whether the class registry still exists then.
struct StaticWitness {
    // Printing 'alive' shows that the class registry still exists when static destructors run.
    ~StaticWitness() { std::fprintf(stderr, "static destructor, registry %s\n", Factory::HasInstance() ? "alive" : "gone"); }
};

TEST(SystemExitTest, FreesTablesRunsHandlersNewestFirstThenStaticDestructors) {
    // The handlers print newest first. The witness was constructed before the third handler, yet
    // it prints last, so static destructors run after every handler. The flush keeps earlier
    // buffered output out of that order.
    EXPECT_EXIT(
        {
            static NamedExitHandler first("first");
            static NamedExitHandler second("second");
            static StaticWitness witness;
            static NamedExitHandler third("third");
            std::fflush(stderr);
            SystemExit(7);
        },
        ::testing::ExitedWithCode(7), "third\nsecond\nfirst\nstatic destructor, registry alive\n");
}

// A per-thread singleton made for the test.
class Probe {
    VANTRIS_DECLARE_SINGLETON(Probe)
public:
    // The construct macro enters this object as the current thread's instance, and the destruct
    // macro clears the entry again.
    Probe() { VANTRIS_CONSTRUCT_SINGLETON }
    virtual ~Probe() { VANTRIS_DESTRUCT_SINGLETON }
};
VANTRIS_IMPLEMENT_SINGLETON(Probe)

class DerivedProbe : public Probe {
    VANTRIS_DECLARE_SINGLETON(DerivedProbe)
public:
    DerivedProbe() { VANTRIS_CONSTRUCT_SINGLETON }
    ~DerivedProbe() override { VANTRIS_DESTRUCT_SINGLETON }
};
VANTRIS_IMPLEMENT_SINGLETON(DerivedProbe)

TEST(SingletonTest, ObjectMadeOnAWorkerThreadIsInvisibleOnTheMainThread) {
    bool seenOnWorker = false;
    // The probe lives on the worker's stack and is destroyed before the worker ends, so after the
    // join the main thread finds no entry.
    std::thread worker([&] {
        Probe probe;
        seenOnWorker = Probe::Instance() == &probe;
        // A thread started from the worker does not inherit the worker's entry.
        std::thread inner([] { EXPECT_FALSE(Probe::HasInstance()); });
        inner.join();
        EXPECT_TRUE(Probe::HasInstance());
    });
    worker.join();
    EXPECT_TRUE(seenOnWorker);
    EXPECT_FALSE(Probe::HasInstance());
    EXPECT_EQ(Probe::Instance(), nullptr);
}

TEST(SingletonTest, DerivedSingletonFillsBothEntriesAndClearsThem) {
    {
        DerivedProbe probe;
        EXPECT_EQ(DerivedProbe::Instance(), &probe);
        EXPECT_EQ(Probe::Instance(), &probe);
    }
    EXPECT_FALSE(DerivedProbe::HasInstance());
    EXPECT_FALSE(Probe::HasInstance());
}

}  // namespace
