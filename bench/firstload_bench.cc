// The first level load in a process against a reload of the same level (aim: at most 3x).
// Each iteration runs in a child process forked from this one, which never loads anything
// itself, so that every first load meets cold class lookups, statement caches and heap
// pages. The child sets its heap up as the game does at start-up, then starts a new game
// in the level of 2,000 entities (20 categories, one property each: world made from the
// content, categories, blueprints and level loaded), gives it its first frame and cleans
// it up, and then does the same again five times. The reported time is the first;
// "reload" is the median of the others. The bare side does the same with the bare read of
// the rows and the same objects. The times are the child's CPU time (all its threads), as
// the wall time of a shared machine mostly measures the wait for a core; the wall times
// and page faults go into counters.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/benchworld.h"
#include "game/entitymanager.h"
#include "platform/systemheap.h"

namespace {

using BenchWorld::PlayLevel;

constexpr int NumEntities = 2000;
constexpr int NumCategories = 20;
constexpr int NumReloads = 5;

struct Timings {
    double first = 0;
    double reload = 0;
    double firstWall = 0;
    double reloadWall = 0;
    double firstFaults = 0;
    double reloadFaults = 0;
    double heapSetup = 0;
};

/// A point in the child's CPU time, in wall time and in its count of page faults.
struct Mark {
    timespec cpu{};
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    long faults = 0;
    Mark() {
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        faults = usage.ru_minflt + usage.ru_majflt;
    }
};

/// CPU and wall seconds and page faults since a mark.
struct Spent {
    double cpu = 0;
    double wall = 0;
    double faults = 0;
};

Spent Since(const Mark& start) {
    const Mark now;
    Spent spent;
    spent.cpu = double(now.cpu.tv_sec - start.cpu.tv_sec) + double(now.cpu.tv_nsec - start.cpu.tv_nsec) * 1e-9;
    spent.wall = std::chrono::duration<double>(now.wall - start.wall).count();
    spent.faults = double(now.faults - start.faults);
    return spent;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// Runs `load` once cold and NumReloads times warm in a forked child.
template <class Load>
bool RunInChild(Timings& timings, Load load) {
    int channel[2];
    if (pipe(channel) != 0) return false;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        // The child stands for the game's process, which sets its heap up first thing.
        Timings measured;
        const Mark setup;
        Platform::SystemHeapConfigureProcess();
        measured.heapSetup = Since(setup).cpu;
        std::vector<double> reloads, reloadWalls, reloadFaults;
        for (int i = 0; i <= NumReloads; i++) {
            const Spent spent = load(i == 0);
            if (i == 0) {
                measured.first = spent.cpu;
                measured.firstWall = spent.wall;
                measured.firstFaults = spent.faults;
            } else {
                reloads.push_back(spent.cpu);
                reloadWalls.push_back(spent.wall);
                reloadFaults.push_back(spent.faults);
            }
        }
        measured.reload = Median(reloads);
        measured.reloadWall = Median(reloadWalls);
        measured.reloadFaults = Median(reloadFaults);
        const bool written = write(channel[1], &measured, sizeof measured) == ssize_t(sizeof measured);
        _exit(written ? 0 : 1);
    }
    close(channel[1]);
    const bool read_ = read(channel[0], &timings, sizeof timings) == ssize_t(sizeof timings);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return read_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Report(benchmark::State& state, const std::vector<Timings>& runs) {
    double reload = 0, firstWall = 0, reloadWall = 0, firstFaults = 0, reloadFaults = 0, heapSetup = 0;
    for (const Timings& run : runs) {
        reload += run.reload;
        firstWall += run.firstWall;
        reloadWall += run.reloadWall;
        firstFaults += run.firstFaults;
        heapSetup += run.heapSetup;
        reloadFaults += run.reloadFaults;
    }
    const double count = double(runs.size());
    state.counters["reload_ms"] = reload / count * 1000;
    state.counters["first_wall_ms"] = firstWall / count * 1000;
    state.counters["reload_wall_ms"] = reloadWall / count * 1000;
    state.counters["first_faults"] = firstFaults / count;
    state.counters["heap_setup_us"] = heapSetup / count * 1e6;
    state.counters["reload_faults"] = reloadFaults / count;
}

void BM_FirstLoad_Engine(benchmark::State& state) {
    std::vector<Timings> runs;
    for (auto _ : state) {
        Timings timings;
        const bool ok = RunInChild(timings, [world = (BenchWorld::World*)nullptr](bool first) mutable {
            if (first) world = new BenchWorld::World(NumEntities, NumCategories, "NoOpProperty", "");
            const Mark start;
            world->Unit()->NewGame(PlayLevel);
            world->Server()->OnFrame();
            world->Unit()->CleanupWorld();
            return Since(start);
        });
        if (!ok) state.SkipWithError("child failed");
        state.SetIterationTime(timings.first);
        runs.push_back(timings);
    }
    Report(state, runs);
}
BENCHMARK(BM_FirstLoad_Engine)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_FirstLoad_Bare(benchmark::State& state) {
    std::vector<Timings> runs;
    for (auto _ : state) {
        Timings timings;
        const bool ok = RunInChild(timings, [world = (BenchWorld::World*)nullptr,
                                             reader = (BenchWorld::BareLevelReader*)nullptr](bool first) mutable {
            if (first) {
                world = new BenchWorld::World(NumEntities, NumCategories, "NoOpProperty");
                reader = new BenchWorld::BareLevelReader(world->WorldFile(), NumCategories);
            }
            std::vector<BenchWorld::BareLevelReader::Row> rows;
            std::vector<RefPtr<Game::Entity>> objects;
            const Mark start;
            reader->Read(rows);
            for (size_t i = 0; i < rows.size(); i++) {
                objects.push_back(BenchWorld::BuildBareEntity());
            }
            for (const RefPtr<Game::Entity>& entity : objects) BenchWorld::ReleaseBareEntity(entity);
            objects.clear();
            return Since(start);
        });
        if (!ok) state.SkipWithError("child failed");
        state.SetIterationTime(timings.first);
        runs.push_back(timings);
    }
    Report(state, runs);
}
BENCHMARK(BM_FirstLoad_Bare)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
