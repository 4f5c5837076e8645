// The real game in "demo_hall" on the OpenGL back end (SDL's offscreen driver): once the
// hall shows, its frames allocate nothing of the game's own, over at least 300 frames and
// ten seconds of play, so that the dust's loop restarts and its longest lives end (a count
// reaching a new high), the talking character's clip loops and the audio thread's batches
// come round. The blocks Mesa, SDL and the codecs ask for are left out
// (tests/support/ownallocations.h). The game runs in a child process
// (tests/integration/inprocessgame.h).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "app/gameapp.h"
#include "coreui/uimanager.h"
#include "foundation/framesync/framesynctimer.h"
#include "game/basegamefeatureunit.h"
#include "tests/integration/inprocessgame.h"
#include "uirender/win360coreuirenderer.h"

#if !defined(__SANITIZE_ADDRESS__)
#include "tests/support/ownallocations.h"
#endif

namespace {

#if !defined(__SANITIZE_ADDRESS__)

// Runs frames of `app` until `condition` holds; false when 60 s of them did not bring it.
template <class Condition>
bool RunUntil(GameApp& app, Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline || !app.RunFrame()) return false;
    }
    return true;
}

// Exit codes of the child name the step that failed.
int PlaySteadyHall() {
    unsetenv("VANTRIS_DISPLAY");
    unsetenv("DISPLAY");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    GameApp app;
    app.SetCmdLineArgs(CmdLine(String("-level demo_hall")));
    if (!app.Open()) return 10;

    // The hall shows: the start-up splash and the loading screen gone, every texture of
    // its records loaded; then its fades and first clip frames pass.
    BaseGameFeatureUnit* unit = BaseGameFeatureUnit::Instance();
    const bool shows = RunUntil(app, [&] {
        if (!unit->GetLevelToSwitch().IsEmpty() || unit->GetCurrentLevel() != "demo_hall") return false;
        const Win360CoreUIRenderer* renderer = Win360CoreUIRenderer::Instance();
        if (renderer->GetStartup() && renderer->GetStartup()->IsActive()) return false;
        const CoreUI::UIManager* ui = CoreUI::UIManager::Instance();
        return !(ui && ui->IsLoadScreenShown()) && renderer->AllTexturesLoaded();
    });
    if (!shows) return 11;
    for (int i = 0; i < 120; i++)
        if (!app.RunFrame()) return 12;

    const FrameSync::FrameSyncTimer* clock = FrameSync::FrameSyncTimer::Instance();
    const double start = clock->GetTime();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int frames = 0;
    OwnAllocations::Setup();
    OwnAllocations::Reset();
    while (frames < 300 || clock->GetTime() - start < 10.0) {
        if (std::chrono::steady_clock::now() > deadline) return 13;
        OwnAllocations::NextFrame();
        OwnAllocations::Start();
        const bool running = app.RunFrame();
        OwnAllocations::Stop();
        if (!running) return 14;
        frames++;
    }
    if (OwnAllocations::Count() > 0) {
        std::printf("%ld allocation(s) of the game's own in %d steady frames\n", long(OwnAllocations::Count()),
                    frames);
        std::fflush(stdout);
        OwnAllocations::Report(1);
        return 20;
    }
    app.Close();
    return 0;
}

#endif

TEST(SteadyHallTest, ASteadyFrameOfTheHallAllocatesNothingOfItsOwn) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator is not counted";
#else
    const std::string home = InProcessGame::DemoHome();
    ASSERT_TRUE(std::filesystem::exists(home + "/export/db/game.db4")) << "no demo content in " << home;
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, PlaySteadyHall);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
#endif
}

}  // namespace
