// The real game on the demo content, with the OpenGL back end (SDL's offscreen driver and
// Mesa without a desktop), run frame by frame as its main loop runs it:
// - a steady frame of "demo_hall" (scene, dust particles, the talking character, texts,
//   sound): its "allocations" counter counts the heap allocations the game's own code
//   makes in the frame (aim: 0; tests/support/ownallocations.h tells them from those of
//   the GL driver, SDL, X11 and the codecs, which are left out). When there are any, the
//   run writes each place that made one with its call stack to the standard error, and
//   "allocation_sites" counts the places;
// - the first frame after loading a level of 10,000 or 30,000 entities (small decorations
//   with a picture, spread over the screen), as the player meets it after "Level loaded!",
//   against a steady frame of the same level (aim: under 20 ms). On Mesa's software
//   rasteriser the frames of such a level are bound by filling the pictures' pixels;
// - the whole switch from the hall to a level of 0, 10,000 or 30,000 such decorations and
//   back, as the player meets it: the loading screen's frames, the save and removal of the
//   level left, the load (entities, their pictures and input, the records filed and sent to
//   the renderer, the hit tables), in a process whose heap is set up as the game's. Above
//   the empty level, 30,000 should cost at most 3.3x what 10,000 do.
// The content is a copy of the built demo content (`build/home`) with the large levels
// added to its world template; the saves go to a folder of their own.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/gameapp.h"
#include "coreui/uimanager.h"
#include "foundation/core/debug.h"
#include "game/basegamefeatureunit.h"
#include "bench/pagefaults.h"
#include "tests/support/ownallocations.h"
#include "tests/support/tempdir.h"
#include "uirender/win360coreuirenderer.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name)
#define RUNNING_ON_VALGRIND 0
#endif

namespace {

namespace fs = std::filesystem;

constexpr const char* kHall = "demo_hall";

std::string CrowdLevel(int entities) { return "crowd_" + std::to_string(entities); }

// The levels of 10,000 and 30,000 small decorations spread over the screen, and the empty
// one, that tools/crowd-levels.sh adds to a copy of the content (the same levels as timed
// runs of the program use).
bool AddCrowdLevels(const fs::path& home) {
    std::string command = "sh '";
    command += VANTRIS_SOURCE_DIR;
    command += "/tools/crowd-levels.sh' '";
    command += home.string();
    command += "'";
    return std::system(command.c_str()) == 0;
}

// The game, opened once on the copied content and left open to the end of the process
// (its servers must not close during static destruction).
struct Game {
    GameApp* app = nullptr;
    fs::path folder;
    bool ok = false;

    Game() {
        const fs::path built = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "home";
        if (!fs::exists(built / "export/db/game.db4")) return;
        folder = TestSupport::RunTempFolder();
        fs::copy(built, folder / "home", fs::copy_options::recursive);
        if (!AddCrowdLevels(folder / "home")) return;
        setenv("VANTRIS_HOME", (folder / "home").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        setenv("VANTRIS_NO_MESSAGE_BOX", "1", 1);
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        app = new GameApp;
        app->SetCompanyName("Tamblix");
        app->SetAppTitle("Quarvel World");
        app->SetAppId("QuarvelWorld");
        app->SetCmdLineArgs(CmdLine(String("-level ") + kHall));
        if (!app->CheckSingleInstance() || !app->Open()) return;
        ok = SettleIn(kHall);
    }

    BaseGameFeatureUnit* Unit() const { return BaseGameFeatureUnit::Instance(); }

    /// Runs frames until the level has been switched to and shows (the start-up splash and
    /// the loading screen gone, every texture of its records loaded), then some more for
    /// its fades and first clip frames to pass.
    bool SettleIn(const std::string& level) {
        const auto shows = [&] {
            if (!Unit()->GetLevelToSwitch().IsEmpty() || Unit()->GetCurrentLevel() != level.c_str()) return false;
            const Win360CoreUIRenderer* renderer = Win360CoreUIRenderer::Instance();
            if (renderer->GetStartup() && renderer->GetStartup()->IsActive()) return false;
            const CoreUI::UIManager* ui = CoreUI::UIManager::Instance();
            if (ui && ui->IsLoadScreenShown()) return false;
            return renderer->AllTexturesLoaded();
        };
        // Under valgrind the frames run some fifty times slower.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(RUNNING_ON_VALGRIND ? 3000 : 60);
        while (!shows()) {
            if (std::chrono::steady_clock::now() > deadline || !app->RunFrame()) return false;
        }
        for (int i = 0; i < 120; i++)
            if (!app->RunFrame()) return false;
        return true;
    }

    /// Asks for a switch to the level and runs the frames up to and including the one
    /// that loads it: the next frame is the level's first.
    bool SwitchTo(const std::string& level) {
        Unit()->SetLevelToSwitch(level.c_str());
        for (int i = 0; i < 100; i++) {
            if (!app->RunFrame()) return false;
            if (Unit()->GetLevelToSwitch().IsEmpty() && Unit()->GetCurrentLevel() == level.c_str()) return true;
        }
        return false;
    }
};

Game& TheGame() {
    static Game* game = new Game;
    return *game;
}

void BM_SteadyHallFrame(benchmark::State& state) {
    Game& game = TheGame();
    if (!game.ok) {
        state.SkipWithError("the game did not start on the built content (build the 'content' target)");
        return;
    }
    if (game.Unit()->GetCurrentLevel() != kHall && !(game.SwitchTo(kHall) && game.SettleIn(kHall))) {
        state.SkipWithError("no switch to the hall");
        return;
    }
    OwnAllocations::Setup();
    OwnAllocations::Reset();
    for (auto _ : state) {
        OwnAllocations::NextFrame();
        OwnAllocations::Start();
        const bool running = game.app->RunFrame();
        OwnAllocations::Stop();
        if (!running) state.SkipWithError("the game ended");
    }
    state.counters["allocations"] = double(OwnAllocations::Count()) / double(state.iterations());
    state.counters["allocation_sites"] = OwnAllocations::SiteCount();
    if (OwnAllocations::Count() > 0) {
        std::fprintf(stderr, "==== a steady frame of the hall allocated: %ld allocation(s) in %ld frames\n",
                     long(OwnAllocations::Count()), long(state.iterations()));
        OwnAllocations::Report(2);
    }
}
BENCHMARK(BM_SteadyHallFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each iteration switches to the large level and times its first frame, then the frame
// after it, which hands the level's records to the renderer and draws them first
// (counter "next_ms"), then a steady frame (counter "steady_ms"), then goes back to the
// hall outside the timing, so a run makes one switch per size; measure with
// --benchmark_repetitions. Under `valgrind --tool=callgrind --collect-atstart=no` the
// first frame and the next are collected, each dumped on its own ("first", "next").
void BM_FirstFrameAfterLoad(benchmark::State& state) {
    Game& game = TheGame();
    if (!game.ok) {
        state.SkipWithError("the game did not start on the built content (build the 'content' target)");
        return;
    }
    const std::string level = CrowdLevel(int(state.range(0)));
    double steady = 0;
    double next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!game.SwitchTo(level)) {
            state.SkipWithError("no switch to the large level");
            break;
        }
        state.ResumeTiming();
        CALLGRIND_TOGGLE_COLLECT;
        game.app->RunFrame();
        CALLGRIND_DUMP_STATS_AT("first");
        state.PauseTiming();
        const auto nextStart = std::chrono::steady_clock::now();
        game.app->RunFrame();
        next += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - nextStart).count();
        CALLGRIND_DUMP_STATS_AT("next");
        CALLGRIND_TOGGLE_COLLECT;
        for (int i = 0; i < 2; i++) game.app->RunFrame();
        const auto start = std::chrono::steady_clock::now();
        game.app->RunFrame();
        steady += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!game.SwitchTo(kHall)) state.SkipWithError("no switch back to the hall");
        state.ResumeTiming();
    }
    state.counters["steady_ms"] = steady / double(state.iterations());
    state.counters["next_ms"] = next / double(state.iterations());
}
BENCHMARK(BM_FirstFrameAfterLoad)
    ->Arg(10000)
    ->Arg(30000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Each iteration switches from the settled hall to the level and back, timed from the first
// request to the end of the frame that loads the hall again: the loading screen's frames
// on both ways, the hall's save and removal, the level's load, the level's save and
// removal, the hall's load. The main thread's CPU time; counter "faults": the process's
// page faults in those frames. The empty level's figure is the switch's fixed part; what
// the entities add should grow with their number. Measure with --benchmark_repetitions
// (one switch each way per repetition). Under `valgrind --tool=callgrind --collect-atstart=no`
// the switch to the level and the one back are collected, each dumped on its own ("to",
// "back").
void BM_CrowdLevelSwitch(benchmark::State& state) {
    Game& game = TheGame();
    if (!game.ok) {
        state.SkipWithError("the game did not start on the built content (build the 'content' target)");
        return;
    }
    const std::string level = CrowdLevel(int(state.range(0)));
    long faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (game.Unit()->GetCurrentLevel() != kHall && !game.SwitchTo(kHall)) {
            state.SkipWithError("no switch to the hall");
            break;
        }
        if (!game.SettleIn(kHall)) {
            state.SkipWithError("the hall did not settle");
            break;
        }
        const long before = PageFaults();
        state.ResumeTiming();
        CALLGRIND_TOGGLE_COLLECT;
        const bool there = game.SwitchTo(level);
        CALLGRIND_DUMP_STATS_AT("to");
        const bool back = there && game.SwitchTo(kHall);
        CALLGRIND_DUMP_STATS_AT("back");
        CALLGRIND_TOGGLE_COLLECT;
        if (!back) {
            state.SkipWithError("no switch to the level and back");
            break;
        }
        state.PauseTiming();
        faults += PageFaults() - before;
        state.ResumeTiming();
    }
    state.counters["faults"] = double(faults) / double(state.iterations());
}
BENCHMARK(BM_CrowdLevelSwitch)->Arg(0)->Arg(10000)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
