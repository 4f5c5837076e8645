// A level's textures in the real game on the demo content (null window back end, in a child
// process, tests/integration/inprocessgame.h): the ones its scene asks for while it loads
// are decoded by the end of the frame that loads it, so its first frame draws them; a
// texture first asked for after the load still loads the lazy way, over later frames.
#include <gtest/gtest.h>

#include "app/gameapp.h"
#include "game/basegamefeatureunit.h"
#include "render/resources/resourcemanager.h"
#include "tests/integration/inprocessgame.h"
#include "uirender/win360coreuirenderer.h"

namespace {

using InProcessGame::Frames;
using Resources::Resource;

// The load state of the renderer's texture of that name; -1 when the renderer has none.
int TextureState(const char* name) {
    const auto& textures = Win360CoreUIRenderer::Instance()->GetTextures();
    const int32_t index = textures.FindIndex(InternedString(name));
    return index == -1 ? -1 : int(textures.ValueAtIndex(index).texture->GetState());
}

// Exit codes name the step that failed.
int LoadTheHall() {
    GameApp app;
    if (!app.Open()) return 10;
    Frames(3);
    BaseGameFeatureUnit* unit = BaseGameFeatureUnit::Instance();
    const int32_t loads = unit->GetLevelLoadCount();
    unit->SetLevelToSwitch("demo_hall");
    for (int i = 0; i < 200 && unit->GetLevelLoadCount() == loads; i++) Frames(1);
    if (unit->GetLevelLoadCount() == loads) return 11;

    // Straight after the frame that loaded the hall: nothing is left pending, and the
    // background (one of its scene's pictures) is there to draw.
    Resources::ResourceManager* resources = Resources::ResourceManager::Instance();
    if (resources->GetNumPendingResources() != 0) return 12;
    if (TextureState("scene/hall_background") != Resource::Loaded) return 13;

    // Not known at the load: requested now, pending, loaded by the frames that follow.
    const char* late = "shakerooms/prize_star";
    if (TextureState(late) != -1) return 14;
    Win360CoreUIRenderer::Instance()->LoadTexture(late, false, false);
    if (resources->GetNumPendingResources() != 1 || TextureState(late) == Resource::Loaded) return 15;
    if (!InProcessGame::FramesUntil([&] { return TextureState(late) == Resource::Loaded; })) return 16;
    app.Close();
    return 0;
}

TEST(LevelTexturesTest, ReadyAfterTheLoadAndLaterOnesLoadLazily) {
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(InProcessGame::DemoHome(), LoadTheHall);
    EXPECT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
}

}  // namespace
