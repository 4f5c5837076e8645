/*
 * Tests Threading::Event in auto-reset mode (the default) and manual-reset mode (constructed with
 * true). Peek and WaitTimeout, given milliseconds, both take an auto-reset signal; threads check
 * that waiters on other threads wake once per signal, or all at once in manual mode.
 */
#include "foundation/threading/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using Threading::Event;

namespace {

TEST(EventTest, AutoResetSignalIsConsumedByOneWait) {
    Event event;
    EXPECT_FALSE(event.Peek());
    event.Signal();
    event.Signal();  // a second signal on a set event changes nothing
    EXPECT_TRUE(event.Peek());
    // Peek consumes the auto-reset signal: true once, then false.
    EXPECT_FALSE(event.Peek());
    event.Signal();
    event.Wait();
    // A zero timeout only polls, and the signal was taken by Wait.
    EXPECT_FALSE(event.WaitTimeout(0));
}

TEST(EventTest, ManualResetStaysSetUntilReset) {
    Event event(true);
    event.Signal();
    EXPECT_TRUE(event.Peek());
    // Waits leave a manual-reset event set until Reset.
    EXPECT_TRUE(event.WaitTimeout(10));
    event.Wait();
    event.Reset();
    EXPECT_FALSE(event.Peek());
}

TEST(EventTest, WaitTimeoutExpiresWithoutSignal) {
    Event event;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(event.WaitTimeout(30));
    // The wait must not return before the full 30 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

TEST(EventTest, SignalWakesWaiterOnOtherThread) {
    Event request, reply;
    std::thread worker([&] {
        for (int i = 0; i < 1000; i++) {
            ASSERT_TRUE(request.WaitTimeout(20000));
            reply.Signal();
        }
    });
    // A thousand request and reply rounds; a lost wake-up fails the test after the 20-second
    // timeout.
    for (int i = 0; i < 1000; i++) {
        request.Signal();
        ASSERT_TRUE(reply.WaitTimeout(20000));
    }
    worker.join();
}

TEST(EventTest, AutoResetReleasesOneWaiterPerSignal) {
    Event event;
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; i++) {
        waiters.emplace_back([&] {
            if (event.WaitTimeout(20000)) released++;
        });
    }
    for (int i = 0; i < 4; i++) {
        // Each signal is consumed before the next is given.
        int before = released.load();
        event.Signal();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (released.load() == before && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        EXPECT_EQ(released.load(), before + 1);
    }
    for (auto& waiter : waiters) waiter.join();
    EXPECT_EQ(released.load(), 4);
    // Four signals taken by four waiters leave the event unset.
    EXPECT_FALSE(event.Peek());
}

TEST(EventTest, ManualResetReleasesAllWaiters) {
    Event event(true);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; i++) {
        waiters.emplace_back([&] {
            if (event.WaitTimeout(20000)) released++;
        });
    }
    // One signal on a manual-reset event releases all four waiters.
    event.Signal();
    for (auto& waiter : waiters) waiter.join();
    EXPECT_EQ(released.load(), 4);
}

}  // namespace
