// PerformanceTimer: a stopwatch over the monotonic high-resolution clock, in ticks of
// one nanosecond. Used wherever the engine measures elapsed time, and under the
// frame-sync timer. A plain value used by one thread.
#pragma once

#include <cstdint>

class PerformanceTimer {
public:
    /// Stopped, elapsed time zero.
    PerformanceTimer();

    /// Starts or resumes; a stopped interval is not counted. No effect while running.
    void Start();
    /// Stops; the elapsed time is frozen.
    void Stop();
    /// Elapsed time back to zero; a running stopwatch keeps running.
    void Reset();
    bool IsRunning() const { return running_; }

    /// Elapsed ticks.
    int64_t GetTicks() const;
    /// Elapsed seconds.
    double GetTime() const;
    /// Elapsed whole milliseconds (integer division).
    int64_t GetTimeMs() const;

    /// Ticks per second of the underlying counter.
    static int64_t Frequency();
    /// The counter now.
    static int64_t Counter();

private:
    bool running_;
    int64_t baseCount_;
    int64_t stopCount_;
};
