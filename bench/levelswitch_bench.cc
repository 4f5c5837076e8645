// How a level switch scales with the number of entities: levels of 1,000, 10,000 and
// 30,000 entities (20 categories, one property each, the game server running) loaded,
// given their first frame, removed, and switched as a whole (save and removal of the old
// level, load of the new, its first frame). Each part should cost the same per entity at
// every size: 30,000 entities within 3.3x of 10,000 (aims: first frame of 30,000 under
// 20 ms, their removal under 30 ms).
#include <benchmark/benchmark.h>

#include "bench/benchworld.h"
#include "game/entitymanager.h"

namespace {

using BenchWorld::PlayLevel;

constexpr int NumCategories = 20;

enum class Part { Load, FirstFrame, Removal, Switch };

// A world with the level's entities of `entities` loaded and active.
void Measure(benchmark::State& state, Part part) {
    const int entities = int(state.range(0));
    BenchWorld::World world(entities, NumCategories, "NoOpProperty");
    BaseGameFeatureUnit* unit = world.Unit();
    EntityManager* manager = EntityManager::Instance();
    world.Server()->Start();
    unit->SetCurrentLevel(PlayLevel);
    for (auto _ : state) {
        state.PauseTiming();
        manager->RemoveAllEntities();
        if (part != Part::Load) unit->SetupWorldFromCurrentLevel();
        if (part == Part::Removal || part == Part::Switch) world.Server()->OnFrame();
        state.ResumeTiming();
        switch (part) {
            case Part::Load: unit->SetupWorldFromCurrentLevel(); break;
            case Part::FirstFrame: world.Server()->OnFrame(); break;
            case Part::Removal: manager->RemoveAllEntities(); break;
            case Part::Switch:
                unit->CleanupWorld();
                unit->SetCurrentLevel(PlayLevel);
                unit->SetupWorldFromCurrentLevel();
                world.Server()->OnFrame();
                break;
        }
    }
    state.SetItemsProcessed(state.iterations() * entities);
}

void BM_Scaling_Load(benchmark::State& state) { Measure(state, Part::Load); }
void BM_Scaling_FirstFrame(benchmark::State& state) { Measure(state, Part::FirstFrame); }
void BM_Scaling_Removal(benchmark::State& state) { Measure(state, Part::Removal); }
void BM_Scaling_Switch(benchmark::State& state) { Measure(state, Part::Switch); }

// Fixed iteration counts: every iteration prepares a whole level outside the timing.
void Sizes(benchmark::internal::Benchmark* bench) {
    bench->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(3);
}
BENCHMARK(BM_Scaling_Load)->Apply(Sizes);
BENCHMARK(BM_Scaling_FirstFrame)->Apply(Sizes);
BENCHMARK(BM_Scaling_Removal)->Apply(Sizes);
BENCHMARK(BM_Scaling_Switch)->Apply(Sizes);

}  // namespace
