/*
 * Frame clock: Update turns each stopwatch reading into the frame duration, the rounded
 * millisecond time and a scaled time. Each constructor stores the object in its own class's
 * per-thread slot, so a FrameSyncTimer fills both.
 */
#include "foundation/framesync/framesynctimer.h"

VANTRIS_IMPLEMENT_CLASS(Win32::Win32FrameSyncTimer, "FSYT", Core::RefCounted);
VANTRIS_IMPLEMENT_SINGLETON(Win32::Win32FrameSyncTimer);
VANTRIS_IMPLEMENT_CLASS(FrameSync::FrameSyncTimer, "FSTI", Win32::Win32FrameSyncTimer);
VANTRIS_IMPLEMENT_SINGLETON(FrameSync::FrameSyncTimer);

namespace Win32 {

namespace {
constexpr double InitialFrameTime = 1.0 / 60.0;
constexpr double MinFrameTime = 0.001;
}

Win32FrameSyncTimer::Win32FrameSyncTimer()
    : time_(0.0),
      timeMs_(0),
      frameTime_(0.0),
      frameTimeMs_(0),
      scaledTime_(0.0),
      timeFactor_(1.0),
      running_(false) {
    VANTRIS_CONSTRUCT_SINGLETON
    timer_.Reset();
}

Win32FrameSyncTimer::~Win32FrameSyncTimer() {
    if (running_) {
        Stop();
    }
    VANTRIS_DESTRUCT_SINGLETON
}

void Win32FrameSyncTimer::Start() {
    running_ = true;
    timer_.Start();
    UpdateTimeFromTimer();
    // This overrides the duration Update just derived from the previous time_: 1/60 s gives
    // frameTimeMs_ 17 (16.67 + 0.5, truncated).
    frameTime_ = InitialFrameTime;
    frameTimeMs_ = static_cast<int32_t>(frameTime_ * 1000.0 + 0.5);
}

void Win32FrameSyncTimer::Stop() {
    running_ = false;
}

void Win32FrameSyncTimer::UpdateTimeFromTimer() {
    Update(timer_.GetTime());
}

void Win32FrameSyncTimer::Update(double t) {
    double d = t - time_;
    frameTime_ = d;
    // The scaled time takes the unclamped duration.
    scaledTime_ += d * timeFactor_;
    if (frameTime_ < MinFrameTime) {
        frameTime_ = MinFrameTime;
    }
    time_ = t;
    // Milliseconds are rounded from t, and the frame's milliseconds are the difference of two
    // rounded totals: 1.0004 s after 1.000 s gives 1000 - 1000 = 0, which is raised to 1.
    int32_t ms = static_cast<int32_t>(t * 1000.0 + 0.5);
    frameTimeMs_ = ms - timeMs_;
    if (frameTimeMs_ < 1) {
        frameTimeMs_ = 1;
    }
    timeMs_ = ms;
}

}  // namespace Win32

namespace FrameSync {

FrameSyncTimer::FrameSyncTimer() {
    VANTRIS_CONSTRUCT_SINGLETON
}

FrameSyncTimer::~FrameSyncTimer() {
    VANTRIS_DESTRUCT_SINGLETON
}

}  // namespace FrameSync
