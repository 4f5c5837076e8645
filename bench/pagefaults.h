// Page faults of the benchmark's process: a fresh page costs tens of microseconds on a
// loaded machine, so a case that takes new memory from the system shows it in a counter.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>

inline long PageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

/// Sets the counter "faults": the faults since `since`, per iteration.
inline void CountFaults(benchmark::State& state, long since) {
    state.counters["faults"] = benchmark::Counter(double(PageFaults() - since), benchmark::Counter::kAvgIterations);
}
