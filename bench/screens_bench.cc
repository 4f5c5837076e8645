// The screens in the real game on the demo content (OpenGL back end; SDL's offscreen driver
// and Mesa without a desktop), side by side in one run:
// - a level switch between the hall and the study as the game makes it, with the loading
//   screen (its "Load" capture of the last frame, the three frames it stays up before the
//   old level goes, the renderer completing the request), timed to the frame in which its
//   fade starts, against the same switch without it (the old level cleaned up, the new one
//   set up, its frames drawn until one has drawn the level with all its pictures loaded);
//   the fade's frames (0.3 s of game time, the new level under the fading picture) are
//   timed apart against steady frames of the level, and a steady frame gives the unit of
//   the aim (the screen adds at most 2 frames of work);
// - opening the options overlay as the interface manager makes the screen (its layout
//   loaded and attached, the darkening quad made and put on the stage, the settings
//   applied) and closes it again, against loading and attaching its layout file alone and
//   detaching it (aim at most 1.5x).
// The saves go to a temporary folder of their own.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/gameapp.h"
#include "coreui/uimanager.h"
#include "coreui/window.h"
#include "game/basegamefeatureunit.h"
#include "render/device/renderdevice.h"
#include "screens/interfacemanager.h"
#include "screens/views/baseoptionsview.h"
#include "tests/support/tempdir.h"
#include "uirender/win360coreuirenderer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* const kHall = "demo_hall";
const char* const kStudy = "demo_study";

double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

// The game, opened once on the built content and left open to the end of the process.
struct Game {
    GameApp* app = nullptr;
    bool ok = false;

    Game() {
        const fs::path built = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "home";
        if (!fs::exists(built / "export/db/game.db4")) return;
        const fs::path data = TestSupport::RunTempFolder();
        setenv("VANTRIS_HOME", built.c_str(), 1);
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        setenv("VANTRIS_NO_MESSAGE_BOX", "1", 1);
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
        app = new GameApp;
        app->SetCmdLineArgs(CmdLine(String("-level ") + kHall));
        if (!app->CheckSingleInstance() || !app->Open()) return;
        ok = RunUntil([&] { return Settled(kHall); }) && Frames(60);
    }

    BaseGameFeatureUnit* Unit() const { return BaseGameFeatureUnit::Instance(); }
    InterfaceManager* Screens() const { return InterfaceManager::Instance(); }

    bool Settled(const char* level) const {
        return Unit()->GetLevelToSwitch().IsEmpty() && Unit()->GetCurrentLevel() == level &&
               !CoreUI::UIManager::Instance()->IsLoadScreenShown();
    }

    bool Frames(int count) {
        for (int i = 0; i < count; i++)
            if (!app->RunFrame()) return false;
        return true;
    }

    /// Runs frames until the condition holds; `ran` counts them.
    template <class Condition>
    bool RunUntil(Condition condition, double* ran = nullptr, int limit = 5000) {
        for (int i = 0; i < limit && !condition(); i++) {
            if (!app->RunFrame()) return false;
            if (ran) (*ran)++;
        }
        return condition();
    }

    const char* Other() const { return Unit()->GetCurrentLevel() == kHall ? kStudy : kHall; }
};

Game& TheGame() {
    static Game* game = new Game;
    return *game;
}

bool Ready(benchmark::State& state) {
    if (TheGame().ok) return true;
    state.SkipWithError("the game did not start on the built content (build the 'content' target)");
    return false;
}

void BM_SteadyFrame(benchmark::State& state) {
    if (!Ready(state)) return;
    Game& game = TheGame();
    for (auto _ : state) game.app->RunFrame();
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each iteration switches to the other level the game's way, up to the frame in which the
// fade starts (frames counted); the fade's frames then run outside the timing, and their
// mean time goes into "fade_frame_ms".
void BM_LevelSwitchWithLoadingScreen(benchmark::State& state) {
    if (!Ready(state)) return;
    Game& game = TheGame();
    auto* renderer = static_cast<Win360CoreUIRenderer*>(CoreUIRendererBase::Instance());
    double frames = 0, fadeMs = 0, fadeFrames = 0, coveredFrames = 0, presented = 0;
    CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
    for (auto _ : state) {
        const char* target = game.Other();
        const int32_t presentsBefore = device->GetWindowPresentCount();
        game.Unit()->SetLevelToSwitch(target);
        const bool switched = game.RunUntil(
            [&] {
                if (renderer->GetCoveredRecordCount() > 0) coveredFrames++;
                return game.Unit()->GetCurrentLevel() == target && game.Unit()->GetLevelToSwitch().IsEmpty() &&
                       !game.Screens()->IsLoadScreenShown();
            },
            &frames);
        state.PauseTiming();
        presented += device->GetWindowPresentCount() - presentsBefore;
        if (!switched) state.SkipWithError("the switch did not end");
        const auto start = Clock::now();
        int fade = 0;
        while (CoreUI::UIManager::Instance()->IsLoadScreenShown() && fade < 5000 && game.app->RunFrame()) fade++;
        if (fade > 0) {
            fadeMs += Ms(start);
            fadeFrames += fade;
        }
        state.ResumeTiming();
    }
    state.counters["frames"] = frames / double(state.iterations());
    state.counters["covered_frames"] = coveredFrames / double(state.iterations());
    state.counters["presented_frames"] = presented / double(state.iterations());
    state.counters["fade_frame_ms"] = fadeFrames > 0 ? fadeMs / fadeFrames : 0.0;
}
BENCHMARK(BM_LevelSwitchWithLoadingScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

// True once the renderer holds the level's scene and every picture of it has loaded: the
// frame just run drew the new level whole. The level's scene records reach the renderer a
// frame after the interface's, so a frame with all textures loaded but no scene yet has not
// drawn the level (the loading screen's request likewise waits for a drawn scene).
bool LevelDrawn(const Win360CoreUIRenderer& renderer) {
    const SortedMap<int32_t, RenderElement>& records = renderer.GetRecords();
    bool scene = false;
    for (int32_t i = 0; i < records.Size() && !scene; i++)
        scene = records.ValueAtIndex(i).record.kind == CoreUI::UIRenderData::SceneQuad;
    return scene && renderer.AllTexturesLoaded();
}

// The same switch without the loading screen: the old level cleaned up, the new one set up
// and its frames drawn until one has drawn the level with every picture of it loaded (what
// the loading screen waits for before it lets the renderer complete its request; frames
// counted).
void BM_LevelSwitchWithoutLoadingScreen(benchmark::State& state) {
    if (!Ready(state)) return;
    Game& game = TheGame();
    auto* renderer = static_cast<Win360CoreUIRenderer*>(CoreUIRendererBase::Instance());
    double frames = 0;
    for (auto _ : state) {
        const char* target = game.Other();
        game.Unit()->CleanupWorld();
        game.Unit()->SetCurrentLevel(target);
        game.Unit()->SetupWorldFromCurrentLevel();
        game.app->RunFrame();
        frames++;
        if (!game.RunUntil([&] { return LevelDrawn(*renderer); }, &frames))
            state.SkipWithError("the new level was not drawn");
    }
    state.counters["frames"] = frames / double(state.iterations());
}
BENCHMARK(BM_LevelSwitchWithoutLoadingScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

// The options screen made and opened as the interface manager does it (closed and taken
// down outside the timing: its deactivation saves the profile, which writes and syncs the
// file only when a choice changed, so only the first iteration's does).
void BM_OpenOptionsOverlay(benchmark::State& state) {
    if (!Ready(state)) return;
    for (auto _ : state) {
        RefPtr<ViewContainer> view = InterfaceManagerBase::CreateView("BaseOptionsView", "options.xml");
        view->OnActivate();
        view->Show();
        state.PauseTiming();
        view->Hide();
        view->OnDeactivate();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenOptionsOverlay)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Its layout file alone: loaded and attached (detached outside the timing).
void BM_LoadOptionsLayout(benchmark::State& state) {
    if (!Ready(state)) return;
    CoreUI::UIManager* ui = CoreUI::UIManager::Instance();
    for (auto _ : state) {
        Array<RefPtr<CoreUI::Window>> windows = ui->LoadLayout("options.xml", true);
        state.PauseTiming();
        for (const RefPtr<CoreUI::Window>& window : windows) window->Detach();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadOptionsLayout)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
