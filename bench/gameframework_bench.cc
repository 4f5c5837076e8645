// The game framework against bare loops doing the same work:
// - a level load of 2,000, 10,000 and 30,000 entities in 20 categories, each with one
//   property, as a level switch does it: the instance rows read, the entities created from
//   their blueprints, attached and loaded, the first frame that activates them, and their
//   removal. The bare side reads the same rows from a copy of the same world file on a
//   connection with the engine's settings and builds and releases the same objects directly
//   (entity, property attached to it and its dispatcher, four frame callbacks) (aim: at
//   most 2x). Both sides count their page faults per load ("faults"): where a fault is
//   dear, as on a loaded virtual machine, memory taken fresh from the system moves the times;
// - the game server's three frame passes over 2,000 entities whose one property does nothing
//   in its four per-frame callbacks, against a bare loop making the same four virtual calls
//   per entity in the same sweep order (aim: at most 1.5x).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "bench/pagefaults.h"
#include "bench/benchworld.h"
#include "game/entitymanager.h"

namespace {

using BenchWorld::PlayLevel;

constexpr int NumEntities = 2000;
constexpr int NumLoadCategories = 20;


void BM_LevelLoad_Engine(benchmark::State& state) {
    const int entities = int(state.range(0));
    BenchWorld::World world(entities, NumLoadCategories, "NoOpProperty");
    world.Server()->Start();
    world.Unit()->SetCurrentLevel(PlayLevel);
    const long faults = PageFaults();
    for (auto _ : state) {
        world.Unit()->SetupWorldFromCurrentLevel();
        world.Server()->OnFrame();
        state.PauseTiming();
        if (int(EntityManager::Instance()->GetActiveEntities().Size()) != entities) state.SkipWithError("not active");
        state.ResumeTiming();
        EntityManager::Instance()->RemoveAllEntities();
    }
    CountFaults(state, faults);
    state.SetItemsProcessed(state.iterations() * entities);
}
BENCHMARK(BM_LevelLoad_Engine)->Arg(2000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

void BM_LevelLoad_Bare(benchmark::State& state) {
    const int entities = int(state.range(0));
    BenchWorld::World world(entities, NumLoadCategories, "NoOpProperty");
    BenchWorld::BareLevelReader reader(world.WorldFile(), NumLoadCategories);
    std::vector<BenchWorld::BareLevelReader::Row> rows;
    std::vector<RefPtr<Game::Entity>> objects;
    const long faults = PageFaults();
    for (auto _ : state) {
        rows.clear();
        reader.Read(rows);
        for (size_t i = 0; i < rows.size(); i++) {
            objects.push_back(BenchWorld::BuildBareEntity());
        }
        for (const RefPtr<Game::Entity>& entity : objects) BenchWorld::ReleaseBareEntity(entity);
        objects.clear();
    }
    CountFaults(state, faults);
    if (int(rows.size()) != entities) state.SkipWithError("wrong row count");
    state.SetItemsProcessed(state.iterations() * entities);
}
BENCHMARK(BM_LevelLoad_Bare)->Arg(2000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

void BM_FramePasses_Engine(benchmark::State& state) {
    BenchWorld::World world(NumEntities, 1, "NoOpProperty");
    world.Unit()->SetCurrentLevel(PlayLevel);
    world.Unit()->SetupWorldFromCurrentLevel();
    world.Server()->Start();
    world.Server()->OnFrame();  // the new entities join the active list
    if (int(EntityManager::Instance()->GetActiveEntities().Size()) != NumEntities) state.SkipWithError("not active");
    for (auto _ : state) {
        world.Server()->OnFrame();
    }
    state.SetItemsProcessed(state.iterations() * NumEntities);
}
BENCHMARK(BM_FramePasses_Engine)->Unit(benchmark::kMicrosecond);

// The four sweeps of the frame as a plain loop over the properties.
void BM_FramePasses_BareLoop(benchmark::State& state) {
    std::vector<RefPtr<Game::Property>> owned;
    std::vector<Game::Property*> properties;
    for (int i = 0; i < NumEntities; i++) {
        owned.push_back(NoOpProperty::Create());
        properties.push_back(owned.back().Get());
    }
    for (auto _ : state) {
        for (Game::Property* p : properties) p->OnBeginFrame();
        for (Game::Property* p : properties) p->OnMoveBefore();
        for (Game::Property* p : properties) p->OnMoveAfter();
        for (Game::Property* p : properties) p->OnRender();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * NumEntities);
}
BENCHMARK(BM_FramePasses_BareLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
