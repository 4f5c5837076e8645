// The first level load in a process against a reload of the same level (aim: at most 3x).
// Each iteration runs in a child process forked from this one, which never loads anything
// itself, so that every first load meets cold class lookups, statement caches and heap
// pages. The child starts a new game in the level of 2,000 entities (20 categories, one
// property each: world made from the content, categories, blueprints and level loaded),
// gives it its first frame and cleans it up, and then does the same again five times. The
// reported time is the first; "reload" is the median of the others. The bare side does the
// same with the bare read of the rows and the same objects.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/benchworld.h"
#include "game/entitymanager.h"

namespace {

using BenchWorld::PlayLevel;

constexpr int NumEntities = 2000;
constexpr int NumCategories = 20;
constexpr int NumReloads = 5;

struct Timings {
    double first = 0;
    double reload = 0;
};

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

/// Runs `load` once cold and NumReloads times warm in a forked child.
template <class Load>
bool RunInChild(Timings& timings, Load load) {
    int channel[2];
    if (pipe(channel) != 0) return false;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        Timings measured;
        std::vector<double> reloads;
        for (int i = 0; i <= NumReloads; i++) {
            const double seconds = load(i == 0);
            if (i == 0) {
                measured.first = seconds;
            } else {
                reloads.push_back(seconds);
            }
        }
        std::sort(reloads.begin(), reloads.end());
        measured.reload = reloads[reloads.size() / 2];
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
    double reload = 0;
    for (const Timings& run : runs) reload += run.reload;
    reload /= double(runs.size());
    state.counters["reload_ms"] = reload * 1000;
}

void BM_FirstLoad_Engine(benchmark::State& state) {
    std::vector<Timings> runs;
    for (auto _ : state) {
        Timings timings;
        const bool ok = RunInChild(timings, [world = (BenchWorld::World*)nullptr](bool first) mutable {
            if (first) world = new BenchWorld::World(NumEntities, NumCategories, "NoOpProperty", "");
            const auto start = std::chrono::steady_clock::now();
            world->Unit()->NewGame(PlayLevel);
            world->Server()->OnFrame();
            world->Unit()->CleanupWorld();
            return Seconds(start);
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
            const auto start = std::chrono::steady_clock::now();
            reader->Read(rows);
            for (size_t i = 0; i < rows.size(); i++) {
                objects.push_back(BenchWorld::BuildBareEntity());
            }
            for (const RefPtr<Game::Entity>& entity : objects) BenchWorld::ReleaseBareEntity(entity);
            objects.clear();
            return Seconds(start);
        });
        if (!ok) state.SkipWithError("child failed");
        state.SetIterationTime(timings.first);
        runs.push_back(timings);
    }
    Report(state, runs);
}
BENCHMARK(BM_FirstLoad_Bare)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
