// What a level load readies under the loading screen in the real game on the demo content
// (null window back end, in a child process, tests/integration/inprocessgame.h): the pages
// of the fonts the level's text entities use, and the input manager's packed hit tables.
// A font first asked for after the load still loads the lazy way.
#include <gtest/gtest.h>

#include "app/gameapp.h"
#include "game/basegamefeatureunit.h"
#include "render/resources/resourcemanager.h"
#include "scene2d/q2dinputmanager.h"
#include "tests/integration/inprocessgame.h"
#include "uirender/fontserver.h"

namespace {

using InProcessGame::Frames;
using QuarvelText::FontServer;
using Resources::Resource;

bool PageLoaded(const RefPtr<Font>& font) {
    return font->GetPageTexture().IsValid() && font->GetPageTexture()->GetState() == Resource::Loaded;
}

// Exit codes name the step that failed.
int LoadTheMenu() {
    GameApp app;
    if (!app.Open()) return 10;
    BaseGameFeatureUnit* unit = BaseGameFeatureUnit::Instance();
    for (int i = 0; i < 200 && unit->GetLevelLoadCount() == 0; i++) Frames(1);
    if (unit->GetLevelLoadCount() == 0) return 11;

    // Straight after the frame that loaded the menu, before any frame drew its title: the
    // title's font (the menu's only text entity) is there with its page.
    FontServer* fonts = FontServer::Instance();
    const char* titleFont = "demo_serif_24";
    if (!fonts->HasFont(titleFont)) return 12;
    if (!PageLoaded(fonts->GetFont(titleFont))) return 13;
    // The hit tables were packed by the load, so the menu's first hit test finds them.
    if (Q2DInputManager::Instance()->GetTablePackCount() == 0) return 14;

    // No text of the menu uses this one: asked for now, its page arrives over later frames.
    const char* late = "default";
    if (fonts->HasFont(late)) return 15;
    RefPtr<Font> font = fonts->GetFont(late);
    if (PageLoaded(font) || Resources::ResourceManager::Instance()->GetNumPendingResources() == 0) return 16;
    if (!InProcessGame::FramesUntil([&] { return PageLoaded(font); })) return 17;
    app.Close();
    return 0;
}

TEST(LoadReadyTest, TheLevelTextsFontsAndTheHitTablesAreReadyAfterTheLoad) {
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(InProcessGame::DemoHome(), LoadTheMenu);
    EXPECT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
}

}  // namespace
