/*
 * Tests Threading::Thread through small subclasses. ProbeThread records its name, kernel name,
 * intern table and id from inside DoWork, signals running, then loops waiting on its own wake
 * event until a stop is requested, so Stop depends on WakeUp releasing that wait. Further tests
 * cover destroying a running thread, a body that returns by itself, per-thread names, the main
 * thread's name, a crash dump from a stack overflow, and AlternateSignalStack restoring a thread's
 * previous signal stack.
 */
#include "foundation/threading/thread.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "foundation/core/ptr.h"
#include "foundation/system/crashdump.h"
#include "foundation/threading/alternatesignalstack.h"
#include "foundation/threading/event.h"
#include "foundation/util/interntable.h"
#include "platform/kernelthread.h"

namespace {

// Records what the thread sees of itself, then waits on its own event until stopped.
class ProbeThread : public Threading::Thread {
public:
    // Stops a still running thread before the events its body waits on are destroyed, then counts
    // the destruction.
    ~ProbeThread() override {
        if (IsRunning()) Stop();
        ++destroyed;
    }
    // Without this the body would stay blocked on wake and Stop could not return.
    void WakeUp() override { wake.Signal(); }
    void DoWork() override {
        nameSeen = GetMyThreadName();
        char kernel[16];
        // Sixteen bytes hold the kernel's fifteen-character limit plus the terminating zero.
        Platform::GetKernelThreadName(kernel, sizeof(kernel));
        kernelName = kernel;
        hadInternTable = InternTable::HasInstance();
        idSeen = GetMyThreadId();
        // Signalled only after every field above is written, so the main thread reads them after
        // waiting on running.
        running.Signal();
        while (!ThreadStopRequested()) {
            wake.Wait();
            passes++;
            passed.Signal();
        }
    }

    Threading::Event wake;
    Threading::Event running;
    Threading::Event passed;
    std::string nameSeen;
    std::string kernelName;
    bool hadInternTable = false;
    uint32_t idSeen = 0;
    // Atomic because the main thread reads it while the body may still be counting.
    std::atomic<int> passes{0};
    // Shared by all instances, so a test compares the count before and after.
    static inline int destroyed = 0;
};

TEST(ThreadTest, DefaultsMatchEngineThreads) {
    RefPtr<ProbeThread> thread = new ProbeThread;
    EXPECT_EQ(thread->GetPriority(), 1);
    EXPECT_EQ(thread->GetStackSize(), 16384);
    EXPECT_EQ(thread->GetCoreId(), -1);
    EXPECT_TRUE(thread->GetName().IsEmpty());
    EXPECT_FALSE(thread->IsRunning());
    EXPECT_TRUE(thread->IsA(Win360::Win360Thread::RTTI));
    EXPECT_EQ(Threading::Thread::RTTI.GetFourCC(), FourCC("TRED"));
}

TEST(ThreadTest, StartNamesTheThreadAndGivesItAnInternTable) {
    RefPtr<ProbeThread> thread = new ProbeThread;
    thread->SetName("AudioInterface Thread");
    thread->SetCoreId(3);
    thread->SetPriority(Win360::Win360Thread::Low);
    ASSERT_TRUE(thread->Start());
    // Start returns only after the thread named itself.
    EXPECT_TRUE(thread->IsRunning());
    ASSERT_TRUE(thread->running.WaitTimeout(20000));
    EXPECT_EQ(thread->nameSeen, "AudioInterface Thread");
    // "AudioInterface Thread" is cut to its first fifteen characters, which end with the space.
    EXPECT_EQ(thread->kernelName, "AudioInterface ");  // the kernel keeps 15 characters
    EXPECT_TRUE(thread->hadInternTable);
    EXPECT_NE(thread->idSeen, 0u);
    // The id seen inside belongs to the new thread, not to the caller.
    EXPECT_NE(thread->idSeen, Threading::Thread::GetMyThreadId());
    EXPECT_EQ(thread->GetCoreId(), 3);
    thread->Stop();
    EXPECT_FALSE(thread->IsRunning());
}

TEST(ThreadTest, StopWakesAThreadWaitingOnItsOwnEvent) {
    RefPtr<ProbeThread> thread = new ProbeThread;
    thread->SetName("IoInterface Thread");
    ASSERT_TRUE(thread->Start());
    ASSERT_TRUE(thread->running.WaitTimeout(20000));
    thread->wake.Signal();  // one ordinary pass
    ASSERT_TRUE(thread->passed.WaitTimeout(20000));
    EXPECT_TRUE(thread->IsRunning());
    thread->Stop();          // returns once WakeUp released the wait and DoWork saw the request
    EXPECT_FALSE(thread->IsRunning());
    EXPECT_GE(thread->passes.load(), 1);
}

TEST(ThreadTest, ReleasingARunningThreadStopsIt) {
    int before = ProbeThread::destroyed;
    {
        RefPtr<ProbeThread> thread = new ProbeThread;
        ASSERT_TRUE(thread->Start());
        ASSERT_TRUE(thread->running.WaitTimeout(20000));
    }
    // Leaving the scope dropped the last reference: the destructor stopped the running thread and
    // counted itself once.
    EXPECT_EQ(ProbeThread::destroyed, before + 1);
}

class ShortThread : public Threading::Thread {
public:
    void DoWork() override { ran = true; }
    std::atomic<bool> ran{false};
};

TEST(ThreadTest, ThreadWhoseBodyReturnedIsNotRunning) {
    RefPtr<ShortThread> thread = new ShortThread;
    ASSERT_TRUE(thread->Start());
    thread->Stop();  // joins a body that has returned by itself
    EXPECT_TRUE(thread->ran.load());
    EXPECT_FALSE(thread->IsRunning());
}

TEST(ThreadTest, SetMyThreadNameKeepsTheFullNameForTheCallingThreadOnly) {
    std::string seen;
    std::string mainBefore = Threading::Thread::GetMyThreadName();
    std::thread other([&] {
        // A thread not started through Thread has no name, so GetMyThreadName returns null.
        EXPECT_EQ(Threading::Thread::GetMyThreadName(), nullptr);
        // The full name is kept although the kernel would cut it to fifteen characters, and it
        // belongs to this thread only.
        Threading::Thread::SetMyThreadName("A rather long thread name");
        seen = Threading::Thread::GetMyThreadName();
    });
    other.join();
    EXPECT_EQ(seen, "A rather long thread name");
    EXPECT_EQ(Threading::Thread::GetMyThreadName(), mainBefore);
    EXPECT_EQ(mainBefore, "MainThread");
}

}  // namespace

namespace {

TEST(ThreadTest, MainThreadIsNamedByTheProcessSetUp) {
    EXPECT_STREQ(Threading::Thread::GetMyThreadName(), "MainThread");
    char kernel[16];
    Platform::GetKernelThreadName(kernel, sizeof(kernel));
    // The kernel name is also set for the main thread.
    EXPECT_STREQ(kernel, "MainThread");
}

}  // namespace

namespace {

// Recurses until the thread's stack is gone.
volatile int recursionLimit = 1 << 30;
// noinline and a volatile 1 KiB frame make every call take real stack; the limit sits in a
// volatile global so the compiler cannot treat the recursion as endless and drop it.
[[gnu::noinline]] int Recurse(int depth) {
    volatile char frame[1024];
    frame[0] = char(depth);
    if (depth >= recursionLimit) return frame[0];
    return Recurse(depth + 1) + frame[0];
}

class OverflowingThread : public Threading::Thread {
public:
    void DoWork() override { Recurse(0); }
};

std::vector<std::filesystem::path> DumpFilesBesideTheExecutable() {
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe");
    const std::string prefix = executable.filename().string() + "_";
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(executable.parent_path())) {
        const std::string name = entry.path().filename().string();
        // Matches the executable's name followed by an underscore, with the .dmp extension.
        if (name.rfind(prefix, 0) == 0 && entry.path().extension() == ".dmp") found.push_back(entry.path());
    }
    return found;
}

// The crash-dump handler needs a stack of its own to run on a thread whose stack is used
// up: every engine thread has one.
TEST(ThreadTest, StackOverflowOnAnEngineThreadLeavesACrashDump) {
    for (const auto& file : DumpFilesBesideTheExecutable()) std::filesystem::remove(file);
    // The child's thread overflows its stack; the dump is written on the thread's own signal
    // stack, and the process must still end by SIGSEGV.
    EXPECT_EXIT(
        {
            InstallCrashDumpFilter();
            RefPtr<OverflowingThread> thread = new OverflowingThread;
            thread->SetName("Overflow Thread");
            thread->Start();
            thread->Stop();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    const std::vector<std::filesystem::path> dumps = DumpFilesBesideTheExecutable();
    EXPECT_EQ(dumps.size(), 1u);
    for (const auto& file : dumps) std::filesystem::remove(file);
}

TEST(ThreadTest, EveryThreadGetsItsOwnSignalStackAndGivesItBack) {
    std::thread plain([] {
        stack_t before{};
        sigaltstack(nullptr, &before);
        // A thread may already have a signal stack, for instance from a sanitizer;
        // AlternateSignalStack then leaves it in place and reports not installed, otherwise
        // installs its own. After the scope, the thread's signal-stack state must match what it
        // was before.
        const bool hadOne = (before.ss_flags & SS_DISABLE) == 0;  // a sanitizer's
        {
            Threading::AlternateSignalStack stack;
            EXPECT_EQ(stack.IsInstalled(), !hadOne);
            stack_t now{};
            sigaltstack(nullptr, &now);
            EXPECT_EQ(now.ss_flags & SS_DISABLE, 0);
        }
        stack_t after{};
        sigaltstack(nullptr, &after);
        EXPECT_EQ((after.ss_flags & SS_DISABLE) == 0, hadOne);
    });
    plain.join();
}

}  // namespace
