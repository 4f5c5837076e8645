// The hall's desk close-up played with the mouse in the real program (null window back end,
// in a child process, tests/integration/inprocessgame.h): a click on the desk's zoom spot
// opens the close-up over the dimmed hall, a click on it closes it again, and the desk under
// the open close-up does not take that click. It opens again after closing.

#include <gtest/gtest.h>

#include <string>

#include "app/gameapp.h"
#include "db/attr/attributes.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "properties/closeupproperty.h"
#include "scene2d/q2dinputmanager.h"
#include "tests/integration/inprocessgame.h"

namespace {

using InProcessGame::ByName;
using InProcessGame::ClickAt;
using InProcessGame::FramesUntil;
using InProcessGame::PropertyOf;
using Q2DGameFeature::CloseupProperty;

using InProcessGame::ClickCounter;

bool Open(CloseupProperty* closeup) {
    return !closeup->IsClosed() && !closeup->IsOpening() && closeup->GetCloseupEntity()->IsAttached();
}

bool Closed(CloseupProperty* closeup) {
    return closeup->IsClosed() && !closeup->IsClosing() && !closeup->GetCloseupEntity()->IsAttached();
}

// Exit codes of the child name the step that failed.
int PlayTheCloseup() {
    GameApp app;
    app.SetCmdLineArgs(CmdLine(String("")));
    if (!app.Open()) return 10;
    InProcessGame::Frames(3);
    if (!InProcessGame::SwitchTo("demo_hall")) return 11;
    RefPtr<Game::Entity> desk = ByName("hall_desk_zoom");
    RefPtr<Game::Entity> shade = ByName("hall_closeup_shade");
    CloseupProperty* closeup = PropertyOf<CloseupProperty>(ByName("hall_closeup"));
    if (!desk || !shade || !closeup || !Closed(closeup)) return 12;
    RefPtr<ClickCounter> deskClicks = new ClickCounter;
    deskClicks->RegisterAcceptedMessages();
    desk->GetDispatcher()->AttachPort(deskClicks.Cast<Messaging::Port>());

    float x = 0, y = 0;
    for (int round = 0; round < 2; round++) {
        if (!InProcessGame::PointOn("hall_desk_zoom", x, y)) return 20 + round * 10;
        ClickAt(x, y);
        if (deskClicks->clicks != round + 1) return 27 + round * 10;
        if (!FramesUntil([&] { return Open(closeup); })) return 21 + round * 10;
        if (!shade->GetBool(Attr::Q2DVisible)) return 22 + round * 10;
        // Opened over the desk: the quad spans the close-up's end rectangle.
        if (closeup->GetCorners()[0].x() != 212.0f || closeup->GetCorners()[2].y() != 584.0f) return 23 + round * 10;

        // A click on the open close-up closes it; the desk under it hears nothing.
        ClickAt(x, y);
        if (!FramesUntil([&] { return Closed(closeup); })) return 24 + round * 10;
        if (shade->GetBool(Attr::Q2DVisible) || deskClicks->clicks != round + 1) return 25 + round * 10;
        if (Q2DInputManager::Instance()->HitTest(x, y) != desk) return 26 + round * 10;
    }
    app.Close();
    return 0;
}

TEST(DeskCloseupTest, TheDeskOpensItsCloseupAndAClickClosesIt) {
    const std::string home = InProcessGame::DemoHome();
    ASSERT_TRUE(std::filesystem::exists(home + "/export/db/game.db4")) << "no demo content in " << home;
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, [] { return PlayTheCloseup(); });
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
}

}  // namespace
