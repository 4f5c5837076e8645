/*
 * Checks the performance timer as a pausable stopwatch over a raw tick counter. A new timer is
 * stopped at zero, Stop freezes the ticks and Start resumes from them. Reset zeroes the count
 * while keeping the running state. The seconds and milliseconds views are both derived from the
 * same tick count and the counter frequency.
 */
#include "foundation/timing/performancetimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

void SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

TEST(PerformanceTimerTest, FreshTimerIsStoppedAtZero) {
    PerformanceTimer t;
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(t.GetTicks(), 0);
    EXPECT_EQ(t.GetTime(), 0.0);
    EXPECT_EQ(t.GetTimeMs(), 0);
    SleepMs(5);
    EXPECT_EQ(t.GetTicks(), 0);
}

TEST(PerformanceTimerTest, StoppedIntervalIsNotCounted) {
    PerformanceTimer t;
    t.Start();
    SleepMs(20);
    t.Stop();
    int64_t frozen = t.GetTicks();
    EXPECT_GE(t.GetTimeMs(), 20);
    SleepMs(100);
    EXPECT_EQ(t.GetTicks(), frozen);
    // Elapsed time continues from the frozen value, the 100 ms pause excluded: at most the
    // time measured around the restart is added, however long the machine took.
    const int64_t before = PerformanceTimer::Counter();
    t.Start();
    const int64_t afterRestart = t.GetTicks();
    const int64_t after = PerformanceTimer::Counter();
    EXPECT_GE(afterRestart, frozen);
    // Reading Counter before and after the restart bounds what Start can have added, so the check
    // holds even on a slow machine.
    EXPECT_LE(afterRestart, frozen + (after - before));
}

TEST(PerformanceTimerTest, ResetKeepsRunningState) {
    PerformanceTimer t;
    t.Start();
    SleepMs(50);
    const int64_t before = PerformanceTimer::Counter();
    t.Reset();
    const int64_t afterReset = t.GetTicks();
    const int64_t after = PerformanceTimer::Counter();
    EXPECT_TRUE(t.IsRunning());
    // The bound is the few ticks between the two Counter reads; the 50 ms slept before the reset
    // would overshoot it.
    EXPECT_LE(afterReset, after - before);  // counted from the reset, not from the start
    SleepMs(10);
    EXPECT_GE(t.GetTimeMs(), 10);

    t.Stop();
    t.Reset();
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(t.GetTicks(), 0);
}

TEST(PerformanceTimerTest, StartWhileRunningKeepsCounting) {
    PerformanceTimer t;
    t.Start();
    SleepMs(10);
    // A second Start on a running timer neither resets nor restarts the count.
    t.Start();
    EXPECT_GE(t.GetTimeMs(), 10);
    EXPECT_LT(t.GetTime(), 60.0);
}

TEST(PerformanceTimerTest, MillisecondsAreWholeTicksDivided) {
    PerformanceTimer t;
    t.Start();
    SleepMs(3);
    t.Stop();
    // Milliseconds use integer division by ticks per millisecond, so fractions are dropped, not
    // rounded. For example, with a frequency of 1000000, 3999 ticks give 3999 / 1000 = 3.
    EXPECT_EQ(t.GetTimeMs(), t.GetTicks() / (PerformanceTimer::Frequency() / 1000));
    EXPECT_DOUBLE_EQ(t.GetTime(), static_cast<double>(t.GetTicks()) / PerformanceTimer::Frequency());
}

}  // namespace
