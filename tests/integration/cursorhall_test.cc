// The game's pointer in the demo's levels (a child process on the built demo content, null
// window back end): the mouse is moved onto each kind of entity found by the scene's own
// hit test, and the pointer picture the cursor manager shows there is the one its kind
// calls for; the pointer follows the mouse and the window layer's own pointer stays hidden.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>

#include "app/gameapp.h"
#include "coreui/uimanager.h"
#include "game/basegamefeatureunit.h"
#include "managers/cursormanager.h"
#include "platform/display/nullwindowsystem.h"
#include "scene2d/q2dinputmanager.h"
#include "script/partners.h"
#include "tests/integration/inprocessgame.h"

namespace {

using InProcessGame::Frames;
using InProcessGame::PointOn;
using InProcessGame::SwitchTo;

void MoveTo(float x, float y) { InProcessGame::PushMouse(Platform::WindowEvent::MouseMove, x, y, 3); }

struct Spot {
    const char* entity;
    const char* category;
    const char* picture;
};

// 0 when every pointer was right; else the step that failed (10 x case + check).
int HoverTheLevels() {
    GameApp app;
    app.SetCmdLineArgs(CmdLine(String("")));
    if (!app.Open()) return 1;
    Frames(2);
    if (!CursorManager::HasInstance() || !CoreUI::UIManager::HasInstance()) return 2;
    CursorManager* cursors = CursorManager::Instance();
    if (cursors->GetCurrentCursorName() != "default") return 3;
    auto* window = static_cast<Platform::NullWindowSystem*>(Platform::GetWindowSystem());

    const Spot hall[] = {
        {"hall_lock", "HotSpot", "use"},          // a hotspot that takes an item: the hand
        {"hall_desk_zoom", "ZoomSpot", "zoom_in"},  // leads into the desk's close-up
        {"hall_drawer", "Movable", "move"},
        {"hall_key_complete", "Item", "default"}, // items keep the base picture
    };
    const Spot study[] = {{"study_to_hall", "SwitchSpot", "perehod"}};
    int step = 10;
    for (const auto& [level, spots, count] :
         {std::tuple{"demo_hall", hall, 4}, std::tuple{"demo_study", study, 1}}) {
        if (!SwitchTo(level)) return step;
        // The door shows the key, as it does for the player.
        if (float x = 0, y = 0; std::string(level) == "demo_hall" && PointOn("hall_door", x, y)) {
            if (!InProcessGame::CloseTutorialNote()) return step + 8;
            InProcessGame::ClickAt(x, y);
            if (!InProcessGame::FramesUntil([] { return InProcessGame::ByName("hall_key_complete")->GetBool(Attr::Q2DEnabled); }))
                return step + 9;
        }
        for (int i = 0; i < count; i++, step += 10) {
            const Spot& spot = spots[i];
            float x = 0, y = 0;
            if (!PointOn(spot.entity, x, y)) return step + 1;
            RefPtr<Game::Entity> hit = Q2DInputManager::Instance()->HitTest(x, y);
            if (hit->GetCategory() != spot.category) return step + 2;
            MoveTo(x, y);
            if (cursors->GetCurrentCursorName() != spot.picture) {
                std::fprintf(stderr, "%s: pointer '%s', expected '%s'\n", spot.entity, cursors->GetCurrentCursorName().AsCharPtr(),
                            spot.picture);
                return step + 3;
            }
            if (CoreUI::UIManager::Instance()->GetCursorElement() != cursors->GetCurrentCursor()) return step + 4;
            if (window->cursorShape != 0) {  // the window layer's pointer is hidden
                std::fprintf(stderr, "%s: window layer's pointer %d\n", spot.entity, window->cursorShape);
                return step + 5;
            }
            MoveTo(2, 2);  // empty scene: back to the base picture
            if (Q2DInputManager::Instance()->HitTest(2, 2).IsValid()) continue;
            if (cursors->GetCurrentCursorName() != "default") return step + 6;
        }
    }
    // The options' system cursor: the window layer shows its arrow.
    cursors->SetUseSystemCursor(true);
    Frames(2);
    if (window->cursorShape != 1) return 100;
    app.Close();
    return 0;
}

TEST(CursorHallTest, ThePointerChangesWithTheKindOfEntityUnderIt) {
    const std::string home = InProcessGame::DemoHome();
    ASSERT_TRUE(std::filesystem::exists(home + "/export/ui/cursors.xml")) << "no demo content in " << home;
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, HoverTheLevels);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output.substr(run.output.size() > 6000 ? run.output.size() - 6000 : 0);
}

}  // namespace
