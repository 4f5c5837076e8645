// The engine's frame clock. Once per frame it takes the time from a stopwatch and derives
// the time since start, the last frame's duration (never below 1 ms) and a scaled time.
// Created, started, updated and stopped by the graphics handler; read through Instance().
// Win32::Win32FrameSyncTimer holds the behaviour; FrameSync::FrameSyncTimer is the
// platform-independent name the game creates. One object fills both per-thread entries.
#pragma once

#include <cstdint>

#include "foundation/core/rttimacros.h"
#include "foundation/core/singleton.h"
#include "foundation/timing/performancetimer.h"

namespace Win32 {

class Win32FrameSyncTimer : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Win32FrameSyncTimer)
    VANTRIS_DECLARE_SINGLETON(Win32FrameSyncTimer)

public:
    /// Stopped, all times 0, time factor 1.0.
    Win32FrameSyncTimer();
    /// Stops a running timer and clears the per-thread entry.
    ~Win32FrameSyncTimer() override;

    /// Starts the stopwatch at zero elapsed time; the first frame time is 1/60 s.
    void Start();
    /// Marks the timer stopped; the stopwatch keeps counting.
    void Stop();
    bool IsRunning() const { return running_; }

    /// Update with the stopwatch's time; called once per frame.
    void UpdateTimeFromTimer();
    /// Advances to time t (seconds since Start).
    void Update(double t);

    double GetTime() const { return time_; }
    int32_t GetTimeMs() const { return timeMs_; }
    double GetFrameTime() const { return frameTime_; }
    int32_t GetFrameTimeMs() const { return frameTimeMs_; }
    double GetScaledTime() const { return scaledTime_; }
    double GetTimeFactor() const { return timeFactor_; }
    double GetScaledFrameTime() const { return frameTime_ * timeFactor_; }

private:
    double time_;
    int32_t timeMs_;
    double frameTime_;
    int32_t frameTimeMs_;
    double scaledTime_;
    double timeFactor_;
    bool running_;
    PerformanceTimer timer_;
};

}  // namespace Win32

namespace FrameSync {

class FrameSyncTimer : public Win32::Win32FrameSyncTimer {
    VANTRIS_DECLARE_CLASS(FrameSyncTimer)
    VANTRIS_DECLARE_SINGLETON(FrameSyncTimer)

public:
    FrameSyncTimer();
    ~FrameSyncTimer() override;
};

}  // namespace FrameSync

VANTRIS_REGISTER_CLASS(Win32::Win32FrameSyncTimer);
VANTRIS_REGISTER_CLASS(FrameSync::FrameSyncTimer);
