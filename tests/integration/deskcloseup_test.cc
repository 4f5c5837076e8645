// The hall's desk close-up played with the mouse in the real program (null window back end,
// in a child process, tests/integration/inprocessgame.h): a click on the desk's zoom spot
// opens the close-up over the dimmed hall, a click on it closes it again, and the desk under
// the open close-up does not take that click. It opens again after closing. The hall's
// content lets each click meet a close-up that stands still: while it opens, the shade
// catches the clicks and the way out takes them only once it is open; while it closes, the
// desk takes none. A click at any moment never leaves it open without a way out.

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

// The hall with the desk's zoom spot, the close-up's shade and way out, and the close-up,
// found by name.
struct Hall {
    RefPtr<Game::Entity> desk;
    RefPtr<Game::Entity> shade;
    RefPtr<Game::Entity> out;
    CloseupProperty* closeup = nullptr;
    // A point on the desk (virtual-screen pixels).
    float x = 0, y = 0;

    RefPtr<Game::Entity> Hit() const { return Q2DInputManager::Instance()->HitTest(x, y); }
    // Open with the shade, and the way out takes the click.
    bool ReadyToClose() const { return Open(closeup) && shade->GetBool(Attr::Q2DVisible) && Hit() == out; }
    // Closed without the shade, and the desk takes the click.
    bool ReadyToOpen() const { return Closed(closeup) && !shade->GetBool(Attr::Q2DVisible) && Hit() == desk; }
};

// Opens the game in the hall: 0, or the exit code of the step that failed.
int EnterHall(GameApp& app, Hall& hall) {
    app.SetCmdLineArgs(CmdLine(String("")));
    if (!app.Open()) return 10;
    InProcessGame::Frames(3);
    if (!InProcessGame::SwitchTo("demo_hall")) return 11;
    hall.desk = ByName("hall_desk_zoom");
    hall.shade = ByName("hall_closeup_shade");
    hall.out = ByName("hall_closeup_out");
    hall.closeup = PropertyOf<CloseupProperty>(ByName("hall_closeup"));
    if (!hall.desk || !hall.shade || !hall.out || !hall.closeup) return 12;
    if (!InProcessGame::PointOn("hall_desk_zoom", hall.x, hall.y)) return 13;
    return hall.ReadyToOpen() ? 0 : 14;
}

// Exit codes of the child name the step that failed.
int PlayTheCloseup() {
    GameApp app;
    Hall hall;
    if (const int failed = EnterHall(app, hall)) return failed;
    CloseupProperty* closeup = hall.closeup;
    RefPtr<ClickCounter> deskClicks = new ClickCounter;
    deskClicks->RegisterAcceptedMessages();
    hall.desk->GetDispatcher()->AttachPort(deskClicks.Cast<Messaging::Port>());

    for (int round = 0; round < 2; round++) {
        ClickAt(hall.x, hall.y);
        if (deskClicks->clicks != round + 1) return 27 + round * 10;
        if (!FramesUntil([&] { return hall.ReadyToClose(); })) return 21 + round * 10;
        // Opened over the desk: the quad spans the close-up's end rectangle.
        if (closeup->GetCorners()[0].x() != 212.0f || closeup->GetCorners()[2].y() != 584.0f) return 23 + round * 10;

        // A click on the open close-up closes it; the desk under it hears nothing.
        ClickAt(hall.x, hall.y);
        if (!FramesUntil([&] { return Closed(closeup); })) return 24 + round * 10;
        if (hall.shade->GetBool(Attr::Q2DVisible) || deskClicks->clicks != round + 1) return 25 + round * 10;
        if (!FramesUntil([&] { return hall.ReadyToOpen(); })) return 26 + round * 10;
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
    GameTimeSource::Instance()->Pause();
    ClickAt(hall.x, hall.y);
    if (!FramesUntil([&] { return hall.closeup->IsOpening() && hall.shade->GetBool(Attr::Q2DVisible); })) return 20;
    // The shade takes the click on the growing close-up: nothing closes, nothing of the hall
    // answers.
    if (hall.Hit() != hall.shade) return 21;
    ClickAt(hall.x, hall.y);
    InProcessGame::Frames(5);
    const bool stillOpening = hall.closeup->IsOpening() && hall.shade->GetBool(Attr::Q2DVisible);
    GameTimeSource::Instance()->Continue();
    if (!stillOpening) return 22;
    if (!FramesUntil([&] { return hall.ReadyToClose(); })) return 23;

    // Closing: the desk under the shrinking close-up takes no click, and it ends closed.
    ClickAt(hall.x, hall.y);
    GameTimeSource::Instance()->Pause();
    if (!FramesUntil([&] { return hall.closeup->IsClosing(); })) return 30;
    if (hall.Hit() == hall.desk) return 31;
    ClickAt(hall.x, hall.y);
    InProcessGame::Frames(5);
    const bool stillClosing = hall.closeup->IsClosing() && !hall.shade->GetBool(Attr::Q2DVisible);
    GameTimeSource::Instance()->Continue();
    if (!stillClosing) return 32;
    if (!FramesUntil([&] { return hall.ReadyToOpen(); })) return 33;
    if (hall.shade->GetBool(Attr::Q2DVisible)) return 34;
    app.Close();
    return 0;
}

// Two clicks on the desk's point, the second at a later moment of the opening or closing
// that the first started, or just after it: whatever the moment, the close-up comes to rest
// open with its way out, or closed under the desk, and each following pair starts from there.
int ASecondClickAtAnyMoment() {
    GameApp app;
    Hall hall;
    if (const int failed = EnterHall(app, hall)) return failed;
    const GameTimeSource* clock = GameTimeSource::Instance();
    int step = 0;
    for (const double later : {0.05, 0.3, 0.6, 0.95, 1.05, 1.3, 0.5, 1.5}) {
        step++;
        const double start = clock->GetTime();
        ClickAt(hall.x, hall.y);
        if (!FramesUntil([&] { return clock->GetTime() - start >= later; })) return 20 + step * 10;
        ClickAt(hall.x, hall.y);
        if (!FramesUntil([&] { return hall.ReadyToClose() || hall.ReadyToOpen(); })) return 21 + step * 10;
    }
    app.Close();
    return 0;
}

// A level switch while the close-up closes leaves the desk taking clicks on the return.
int LeaveWhileItCloses() {
    GameApp app;
    Hall hall;
    if (const int failed = EnterHall(app, hall)) return failed;
    ClickAt(hall.x, hall.y);
    if (!FramesUntil([&] { return hall.ReadyToClose(); })) return 20;
    ClickAt(hall.x, hall.y);
    if (!FramesUntil([&] { return hall.closeup->IsClosing(); })) return 21;
    if (!InProcessGame::SwitchTo("demo_study")) return 22;
    if (!InProcessGame::SwitchTo("demo_hall")) return 23;
    hall.desk = ByName("hall_desk_zoom");
    hall.shade = ByName("hall_closeup_shade");
    hall.out = ByName("hall_closeup_out");
    hall.closeup = PropertyOf<CloseupProperty>(ByName("hall_closeup"));
    if (!hall.desk || !hall.shade || !hall.out || !hall.closeup) return 24;
    if (!FramesUntil([&] { return hall.ReadyToOpen(); })) return 25;
    ClickAt(hall.x, hall.y);
    if (!FramesUntil([&] { return hall.ReadyToClose(); })) return 26;
    app.Close();
    return 0;
}

void RunInTheHall(int (*play)()) {
    const std::string home = InProcessGame::DemoHome();
    ASSERT_TRUE(std::filesystem::exists(home + "/export/db/game.db4")) << "no demo content in " << home;
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, [play] { return play(); });
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
}

TEST(DeskCloseupTest, TheDeskOpensItsCloseupAndAClickClosesIt) { RunInTheHall(PlayTheCloseup); }

TEST(DeskCloseupTest, AClickDuringAnAnimationMeetsNothing) { RunInTheHall(ClickDuringTheAnimations); }

TEST(DeskCloseupTest, ASecondClickAtAnyMomentLeavesItAtRest) { RunInTheHall(ASecondClickAtAnyMoment); }

TEST(DeskCloseupTest, ALevelSwitchWhileItClosesKeepsTheDesk) { RunInTheHall(LeaveWhileItCloses); }

}  // namespace
