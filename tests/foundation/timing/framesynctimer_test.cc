/*
 * Checks the frame-sync timer through the object its factory creates. The tests cover its
 * registered type records and a per-thread singleton slot shared by the base and the Win32 class.
 * They also cover the state before and after Start and Stop. Last, they check how Update derives
 * rounded whole milliseconds, a frame time floored at 1 ms, and a scaled time that adds the
 * unclamped difference.
 */
#include "foundation/framesync/framesynctimer.h"

#include <gtest/gtest.h>

#include <thread>

#include "foundation/core/factory.h"

namespace {

TEST(FrameSyncTimerTest, RegisteredClassesAndRecords) {
    // Create returns a Win32 subclass object, so one object answers to both types' RTTI.
    RefPtr<FrameSync::FrameSyncTimer> timer = FrameSync::FrameSyncTimer::Create();
    ASSERT_TRUE(timer.IsValid());
    EXPECT_TRUE(timer->IsA(Win32::Win32FrameSyncTimer::RTTI));
    EXPECT_EQ(FrameSync::FrameSyncTimer::RTTI.GetFourCC(), FourCC("FSTI"));
    EXPECT_EQ(Win32::Win32FrameSyncTimer::RTTI.GetFourCC(), FourCC("FSYT"));
    EXPECT_STREQ(FrameSync::FrameSyncTimer::RTTI.GetName().AsCharPtr(), "FrameSync::FrameSyncTimer");
}

TEST(FrameSyncTimerTest, OneObjectFillsBothSingletonEntries) {
    EXPECT_FALSE(FrameSync::FrameSyncTimer::HasInstance());
    {
        RefPtr<FrameSync::FrameSyncTimer> timer = FrameSync::FrameSyncTimer::Create();
        EXPECT_EQ(FrameSync::FrameSyncTimer::Instance(), timer.Get());
        EXPECT_EQ(Win32::Win32FrameSyncTimer::Instance(), timer.Get());
        bool seenOnOtherThread = true;
        // The other thread sees no instance, so the singleton entry is held per thread.
        std::thread([&] { seenOnOtherThread = FrameSync::FrameSyncTimer::HasInstance(); }).join();
        EXPECT_FALSE(seenOnOtherThread);
    }
    // Leaving the scope drops the last reference, and both singleton entries are cleared along
    // with the one object.
    EXPECT_FALSE(FrameSync::FrameSyncTimer::HasInstance());
    EXPECT_FALSE(Win32::Win32FrameSyncTimer::HasInstance());
}

TEST(FrameSyncTimerTest, ConstructionAndStart) {
    RefPtr<FrameSync::FrameSyncTimer> timer = FrameSync::FrameSyncTimer::Create();
    EXPECT_FALSE(timer->IsRunning());
    EXPECT_EQ(timer->GetTime(), 0.0);
    EXPECT_EQ(timer->GetTimeMs(), 0);
    EXPECT_EQ(timer->GetScaledTime(), 0.0);
    EXPECT_EQ(timer->GetTimeFactor(), 1.0);

    timer->Start();
    EXPECT_TRUE(timer->IsRunning());
    // Start sets a default frame time of 0.01666... seconds, which rounds to 17 whole
    // milliseconds.
    EXPECT_EQ(timer->GetFrameTime(), 0.016666666666666666);
    EXPECT_EQ(timer->GetFrameTimeMs(), 17);
    EXPECT_LT(timer->GetTime(), 0.5);
    EXPECT_DOUBLE_EQ(timer->GetScaledFrameTime(), timer->GetFrameTime());

    timer->Stop();
    EXPECT_FALSE(timer->IsRunning());
    // The stopwatch keeps counting after Stop.
    double before = timer->GetTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Stop only clears the running flag. Time still advances once UpdateTimeFromTimer reads the
    // underlying stopwatch.
    timer->UpdateTimeFromTimer();
    EXPECT_GT(timer->GetTime(), before);
}

TEST(FrameSyncTimerTest, UpdateRules) {
    RefPtr<FrameSync::FrameSyncTimer> timer = FrameSync::FrameSyncTimer::Create();
    // This is the first update from time 0, so the frame time is the full 1.0 s, or 1000 ms.
    timer->Update(1.0);
    EXPECT_DOUBLE_EQ(timer->GetFrameTime(), 1.0);
    EXPECT_EQ(timer->GetTimeMs(), 1000);
    EXPECT_EQ(timer->GetFrameTimeMs(), 1000);
    EXPECT_DOUBLE_EQ(timer->GetScaledTime(), 1.0);

    // Same time twice: clamped frame time, scaled time unchanged.
    timer->Update(1.0);
    EXPECT_EQ(timer->GetFrameTime(), 0.001);
    EXPECT_EQ(timer->GetFrameTimeMs(), 1);
    EXPECT_DOUBLE_EQ(timer->GetScaledTime(), 1.0);

    // 0.4 ms later: milliseconds rounded, frame still at least 1 ms.
    timer->Update(1.0004);
    // 1000.4 ms rounds to 1000. The 0.4 ms difference is raised to the 1 ms floor for the frame
    // time, while the scaled time adds 0.0004.
    EXPECT_EQ(timer->GetTimeMs(), 1000);
    EXPECT_EQ(timer->GetFrameTimeMs(), 1);
    EXPECT_EQ(timer->GetFrameTime(), 0.001);
    EXPECT_NEAR(timer->GetScaledTime(), 1.0004, 1e-12);  // unclamped duration

    timer->Update(1.0006);
    // 1000.6 ms rounds up to 1001, and the 0.2 ms frame is again floored at 1 ms.
    EXPECT_EQ(timer->GetTimeMs(), 1001);
    EXPECT_EQ(timer->GetFrameTimeMs(), 1);

    timer->Update(1.0506);
    EXPECT_EQ(timer->GetTimeMs(), 1051);
    // 1050.6 ms rounds to 1051, and the 0.05 s difference is above the floor, so it passes
    // unchanged.
    EXPECT_EQ(timer->GetFrameTimeMs(), 50);
    EXPECT_NEAR(timer->GetFrameTime(), 0.05, 1e-12);

    // Going backwards: negative duration reaches the scaled time, frame time is clamped.
    timer->Update(1.0);
    EXPECT_EQ(timer->GetFrameTime(), 0.001);
    EXPECT_EQ(timer->GetFrameTimeMs(), 1);
    // The scaled time 1.0506 plus the difference of -0.0506 lands back at 1.0.
    EXPECT_NEAR(timer->GetScaledTime(), 1.0, 1e-12);
}

}  // namespace
