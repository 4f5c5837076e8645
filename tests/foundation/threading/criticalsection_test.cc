#include "foundation/threading/criticalsection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "foundation/threading/event.h"

using Threading::CriticalSection;

namespace {

// Spins (yielding) until `condition` holds; false after a generous time-out.
template <class F>
bool WaitFor(F condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(CriticalSectionTest, OwnerReentersAndFreesOnlyAtLastLeave) {
    CriticalSection lock(0);
    lock.Enter();
    lock.Enter();
    lock.Enter();
    const uint32_t me = Platform::CurrentKernelThreadId();
    EXPECT_EQ(lock.GetOwner(), me);

    std::atomic<bool> acquired{false};
    std::thread other([&] {
        lock.Enter();
        acquired = true;
        lock.Leave();
    });
    // With spin count 0 the other thread goes straight to the semaphore.
    ASSERT_TRUE(WaitFor([&] { return lock.HasSemaphore(); }));
    lock.Leave();
    lock.Leave();
    EXPECT_EQ(lock.GetOwner(), me);
    EXPECT_FALSE(acquired.load());
    lock.Leave();
    other.join();
    EXPECT_TRUE(acquired.load());
    EXPECT_EQ(lock.GetOwner(), 0u);
}

TEST(CriticalSectionTest, UncontendedLockNeverCreatesSemaphore) {
    CriticalSection lock;
    for (int i = 0; i < 1000; i++) {
        lock.Enter();
        lock.Enter();
        lock.Leave();
        lock.Leave();
    }
    EXPECT_FALSE(lock.HasSemaphore());
    EXPECT_EQ(lock.GetOwner(), 0u);
}

TEST(CriticalSectionTest, DefaultSpinCountFollowsProcessorCount) {
    CriticalSection lock;
    EXPECT_EQ(lock.GetSpinCount(), Platform::ProcessorCount() > 1 ? 4096u : 0u);
}

// Many threads hammer a plain counter, re-entering the lock inside; any lost wake-up
// hangs the test, any broken exclusion loses increments. With spin count 0 every
// contention goes through the semaphore, so threads released from it often lose the
// retry to a newcomer and wait again; all threads race to create the semaphore at once.
class CriticalSectionStressTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(CriticalSectionStressTest, ExcludesAndWakesEveryWaiter) {
    CriticalSection lock(GetParam());
    constexpr int threadCount = 8;
    constexpr int iterations = 20000;
    long counter = 0;
    Threading::Event go(true);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; t++) {
        threads.emplace_back([&] {
            go.Wait();
            for (int i = 0; i < iterations; i++) {
                lock.Enter();
                lock.Enter();
                long value = counter;
                counter = value + 1;
                lock.Leave();
                lock.Leave();
            }
        });
    }
    go.Signal();
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(counter, long(threadCount) * iterations);
    EXPECT_EQ(lock.GetOwner(), 0u);
}

INSTANTIATE_TEST_SUITE_P(SpinCounts, CriticalSectionStressTest, ::testing::Values(0u, 4096u));

}  // namespace
