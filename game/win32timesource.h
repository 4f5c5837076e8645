// Win32TimeSource: a game clock that accumulates scaled frame time while it is not paused.
// The time manager advances every attached source once per frame and saves each source's
// time in the world database under the source's class name.
#pragma once

#include <cstdint>

#include "foundation/core/rttimacros.h"

namespace Db {
class Reader;
class Writer;
}  // namespace Db

class Win32TimeSource : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Win32TimeSource)

    Win32TimeSource();
    ~Win32TimeSource() override;

    /// Called when the time manager takes the source: time and pauses cleared.
    virtual void OnAttach();
    /// Called when the time manager drops the source.
    virtual void OnRemove();
    /// Takes the time from the reader's current row; factor, pauses and frame time reset.
    virtual void OnLoad(Db::Reader* reader);
    /// Appends the source's row (class name, time) to the writer.
    virtual void OnSave(Db::Writer* writer);
    virtual void Reset();
    /// Pauses nest: each Pause needs its Continue.
    virtual void Pause();
    /// Undoes one Pause; a running source stays at pause count 0.
    virtual void Continue();
    virtual void SetFactor(float factor);
    /// One frame of `seconds`; the time advances only while the source is not paused.
    /// Inline: called every frame (a final source's callers skip the virtual call).
    virtual void UpdateTime(double seconds, int32_t frameId) {
        // The frame time follows every frame, paused or not; readers see 0 while paused.
        frameTime_ = seconds;
        if (pauseCount_ > 0) return;
        time_ += seconds * factor_;
        frameId_ = frameId;
    }

    /// 0 while paused, else the last frame's duration in seconds.
    double GetFrameTime() const { return pauseCount_ > 0 ? 0.0 : frameTime_; }
    /// The last frame's duration whether paused or not.
    double GetRawFrameTime() const { return frameTime_; }
    double GetTime() const { return time_; }
    int32_t GetFrameId() const { return frameId_; }
    bool IsPaused() const { return pauseCount_ > 0; }
    int32_t GetPauseCount() const { return pauseCount_; }
    float GetFactor() const { return factor_; }

private:
    double frameTime_;
    double time_;
    int32_t frameId_;
    int32_t pauseCount_;
    float factor_;
};

VANTRIS_REGISTER_CLASS(Win32TimeSource);
