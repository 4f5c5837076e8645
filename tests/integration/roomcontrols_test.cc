// Every control of every mini-game room can be seen and clicked: in the game itself (a child
// process on the built demo content), each room of the world entered as a player enters it,
// with the hint button the hall gives, no element that the interface draws or that takes the mouse lies over a scene entity that
// takes clicks (a skip panel, a door, a dial, a piece).
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "app/gameapp.h"
#include "coreui/canvas.h"
#include "coreui/uimanager.h"
#include "coreui/window.h"
#include "db/attr/attributes.h"
#include "game/entitymanager.h"
#include "tests/db/dbfixture.h"
#include "tests/integration/inprocessgame.h"

namespace {

struct Box {
    std::string name;  // an entity's name, or an element's window title and id ("buttons/menu")
    float left, top, right, bottom;  // virtual-screen pixels
    bool Overlaps(const Box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

/// The shown entities with an input area that take clicks now, and the scene's buttons, which
/// show while they are disabled (a skip button that charges).
std::vector<Box> ClickableEntities() {
    std::vector<Box> boxes;
    for (const RefPtr<Game::Entity>& entity : EntityManager::Instance()->GetEntities()) {
        const bool enabled = entity->HasAttr(Attr::Q2DEnabled) && entity->GetBool(Attr::Q2DEnabled);
        if (!enabled && !entity->HasAttr(Attr::ButtonType)) continue;
        if (!entity->HasAttr(Attr::Q2DVisible) || !entity->GetBool(Attr::Q2DVisible)) continue;
        if (!entity->HasAttr(Attr::Q2DInputSize) || !entity->HasAttr(Attr::Transform)) continue;
        const float4 size = entity->GetFloat4(Attr::Q2DInputSize);
        if (!(size.x() > 0.0f) || !(size.y() > 0.0f)) continue;
        const float4 at = entity->GetMatrix44(Attr::Transform).get_position();
        boxes.push_back({entity->GetString(Attr::Name).AsCharPtr(), at.x(), at.y(), at.x() + size.x(), at.y() + size.y()});
    }
    return boxes;
}

/// The shown interface elements that are drawn (a texture, not transparent) or take the
/// mouse; canvases, which span the screen to hold the elements, are not counted themselves.
void CollectCovering(const CoreUI::Window& window, const RefPtr<CoreUI::Element>& element, std::vector<Box>& boxes) {
    if (!element->IsVisible()) return;
    const bool drawn = !element->GetTextureName().IsEmpty() && element->GetColor().w() > 0.02f;
    if (!element->IsA(CoreUI::Canvas::RTTI) && (drawn || !element->IsIgnoringInput())) {
        const FloatRect& r = element->GetRect();
        boxes.push_back({std::string(window.GetTitle().AsCharPtr()) + "/" + element->GetId().AsCharPtr(),
                         r.left * 1024.0f, r.top * 768.0f, r.right * 1024.0f, r.bottom * 768.0f});
    }
    for (const RefPtr<CoreUI::Element>& child : element->GetChildren()) CollectCovering(window, child, boxes);
}

std::vector<Box> InterfaceElements() {
    std::vector<Box> boxes;
    for (const RefPtr<CoreUI::Window>& window : CoreUI::UIManager::Instance()->GetAttachedWindows()) {
        if (!window.IsValid() || window->IsHidden() || !window->GetCanvas().IsValid()) continue;
        CollectCovering(*window, window->GetCanvas().Cast<CoreUI::Element>(), boxes);
    }
    return boxes;
}

/// Whether an element of that id shows in some attached window.
bool ElementShown(const std::string& id) {
    const std::string suffix = "/" + id;
    for (const Box& element : InterfaceElements()) {
        const std::string& name = element.name;
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) return true;
    }
    return false;
}

TEST(RoomControls, NoInterfaceElementCoversAControlOfAnyRoom) {
    const std::string home = InProcessGame::DemoHome();
    std::istringstream rooms(
        DbTest::Sqlite(home + "/export/db/game.db4", "SELECT Id FROM _Instance_Levels WHERE Id LIKE 'room_%' ORDER BY Id;"));
    std::vector<std::string> levels;
    for (std::string level; std::getline(rooms, level);) levels.push_back(level);
    ASSERT_GE(levels.size(), 10u) << "the demo's mini-game rooms";

    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, [&] {
        GameApp app;
        app.SetCmdLineArgs(CmdLine(String("")));
        if (!app.Open()) return 90;
        InProcessGame::Frames(2);
        // A player has the hint button from the hall's first visit on.
        if (!InProcessGame::SwitchTo("demo_hall")) return 92;
        if (!InProcessGame::FramesUntil([] { return ElementShown("frame_hint"); })) return 93;
        int covered = 0;
        for (const std::string& level : levels) {
            if (!InProcessGame::SwitchTo(level.c_str())) return 91;
            InProcessGame::Frames(10);  // the room's start scripts have run
            const std::vector<Box> controls = ClickableEntities();
            if (controls.empty()) std::printf("%s: no control\n", level.c_str());
            covered += controls.empty();
            for (const Box& element : InterfaceElements()) {
                for (const Box& control : controls) {
                    // A game may draw an entity's picture on the interface (the lock's dials).
                    const bool ownPicture = element.name.size() > control.name.size() &&
                                            element.name.compare(element.name.size() - control.name.size() - 1,
                                                                 std::string::npos, "/" + control.name) == 0;
                    if (ownPicture || !element.Overlaps(control)) continue;
                    std::printf("%s: %s covers %s\n", level.c_str(), element.name.c_str(), control.name.c_str());
                    covered++;
                }
            }
        }
        std::fflush(stdout);
        app.Close();
        return covered == 0 ? 0 : 1;
    });
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
}

}  // namespace
