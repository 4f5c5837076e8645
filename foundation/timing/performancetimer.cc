#include "foundation/timing/performancetimer.h"

#include <ctime>

namespace {
constexpr int64_t TicksPerSecond = 1000000000;
}

int64_t PerformanceTimer::Frequency() {
    return TicksPerSecond;
}

int64_t PerformanceTimer::Counter() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * TicksPerSecond + ts.tv_nsec;
}

PerformanceTimer::PerformanceTimer() : running_(false), baseCount_(0), stopCount_(0) {}

void PerformanceTimer::Start() {
    // Starting a running stopwatch would add the whole counter value to the base and make
    // the elapsed time jump backwards; it keeps counting instead.
    if (running_) {
        return;
    }
    int64_t now = Counter();
    // Moving the base forward by the stopped interval keeps it out of the elapsed time.
    baseCount_ += now - stopCount_;
    stopCount_ = 0;
    running_ = true;
}

void PerformanceTimer::Stop() {
    stopCount_ = Counter();
    running_ = false;
}

void PerformanceTimer::Reset() {
    bool wasRunning = running_;
    if (wasRunning) {
        Stop();
    }
    stopCount_ = 0;
    baseCount_ = 0;
    if (wasRunning) {
        Start();
    }
}

int64_t PerformanceTimer::GetTicks() const {
    int64_t now = running_ ? Counter() : stopCount_;
    return now - baseCount_;
}

double PerformanceTimer::GetTime() const {
    return static_cast<double>(GetTicks()) / static_cast<double>(Frequency());
}

int64_t PerformanceTimer::GetTimeMs() const {
    return GetTicks() / (Frequency() / 1000);
}
