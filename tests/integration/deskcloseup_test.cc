// The hall's desk close-up played with the mouse in the real program (null window back end,
// in a child process, tests/integration/inprocessgame.h): a click on the desk's zoom spot
// opens the close-up over the dimmed hall, a click on it closes it again, and the desk under
// the open close-up does not take that click. It opens again after closing. A click that
// arrives while it still opens closes it once the opening is over, with the rest of its group,
// and a click on the desk while it still closes opens it again once the closing is over.

#include <gtest/gtest.h>

#include <string>

#include "app/gameapp.h"
#include "db/attr/attributes.h"
#include "game/gametimesource.h"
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
    return !closeup->IsClosed() && !closeup->IsOpening() && !closeup->IsClosing() &&
           closeup->GetCloseupEntity()->IsAttached();
}

bool Closed(CloseupProperty* closeup) {
    return closeup->IsClosed() && !closeup->IsClosing() && !closeup->GetCloseupEntity()->IsAttached();
}

// The hall with the desk's zoom spot, the close-up's shade and the close-up, found by name.
struct Hall {
    RefPtr<Game::Entity> desk;
    RefPtr<Game::Entity> shade;
    CloseupProperty* closeup = nullptr;
};

// Opens the game in the hall: 0, or the exit code of the step that failed.
int EnterHall(GameApp& app, Hall& hall) {
    app.SetCmdLineArgs(CmdLine(String("")));
    if (!app.Open()) return 10;
    InProcessGame::Frames(3);
    if (!InProcessGame::SwitchTo("demo_hall")) return 11;
    hall.desk = ByName("hall_desk_zoom");
    hall.shade = ByName("hall_closeup_shade");
    hall.closeup = PropertyOf<CloseupProperty>(ByName("hall_closeup"));
    return hall.desk && hall.shade && hall.closeup && Closed(hall.closeup) ? 0 : 12;
}

// Exit codes of the child name the step that failed.
int PlayTheCloseup() {
    GameApp app;
    Hall hall;
    if (const int failed = EnterHall(app, hall)) return failed;
    RefPtr<Game::Entity>& desk = hall.desk;
    RefPtr<Game::Entity>& shade = hall.shade;
    CloseupProperty* closeup = hall.closeup;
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

// The player clicks the close-up while it still grows out of the desk, and the desk while the
// close-up still shrinks back into it. The game clock stands still from each first click to
// the second, so the animation cannot end before it.
int ClickDuringTheAnimations() {
    GameApp app;
    Hall hall;
    if (const int failed = EnterHall(app, hall)) return failed;
    float x = 0, y = 0;
    if (!InProcessGame::PointOn("hall_desk_zoom", x, y)) return 13;
    GameTimeSource::Instance()->Pause();
    ClickAt(x, y);
    if (!FramesUntil([&] { return hall.closeup->IsOpening(); })) return 20;
    // The click on it runs the closing trigger, which hides the shade.
    ClickAt(x, y);
    const bool hidden = FramesUntil([&] { return !hall.shade->GetBool(Attr::Q2DVisible); });
    const bool clickedWhileOpening = hall.closeup->IsOpening();
    GameTimeSource::Instance()->Continue();
    if (!hidden || !clickedWhileOpening) return 21;

    // The opening ends, then the close-up closes with its group: the shade goes, and the desk
    // takes the clicks again.
    if (!FramesUntil([&] { return Closed(hall.closeup); })) return 22;
    if (hall.shade->GetBool(Attr::Q2DVisible)) return 23;
    if (Q2DInputManager::Instance()->HitTest(x, y) != hall.desk) return 24;

    // Opened again; the desk clicked while it closes: the closing ends, then it opens again
    // with the shade, and a click closes it.
    ClickAt(x, y);
    if (!FramesUntil([&] { return Open(hall.closeup); })) return 30;
    if (!hall.shade->GetBool(Attr::Q2DVisible)) return 31;
    GameTimeSource::Instance()->Pause();
    ClickAt(x, y);
    if (!FramesUntil([&] { return hall.closeup->IsClosing(); })) return 32;
    if (Q2DInputManager::Instance()->HitTest(x, y) != hall.desk) return 33;
    // The click on the desk runs the opening trigger, which shows the shade.
    ClickAt(x, y);
    const bool shown = FramesUntil([&] { return hall.shade->GetBool(Attr::Q2DVisible); });
    const bool clickedWhileClosing = hall.closeup->IsClosing();
    GameTimeSource::Instance()->Continue();
    if (!shown || !clickedWhileClosing) return 34;
    if (!FramesUntil([&] { return Open(hall.closeup); })) return 35;
    if (!hall.shade->GetBool(Attr::Q2DVisible)) return 36;
    ClickAt(x, y);
    if (!FramesUntil([&] { return Closed(hall.closeup); })) return 37;
    if (hall.shade->GetBool(Attr::Q2DVisible)) return 38;
    if (Q2DInputManager::Instance()->HitTest(x, y) != hall.desk) return 39;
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

TEST(DeskCloseupTest, AClickDuringAnAnimationIsCarriedOutAfterIt) {
    const std::string home = InProcessGame::DemoHome();
    ASSERT_TRUE(std::filesystem::exists(home + "/export/db/game.db4")) << "no demo content in " << home;
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, [] { return ClickDuringTheAnimations(); });
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
}

}  // namespace
