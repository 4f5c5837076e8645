// The hall's drawer and found-items counter in the running demo (tests/integration/
// inprocessgame.h): a click on the drawer pulls it out to its open position, a second click
// after the slide closes it again; the counter of found items is shown as 0/2.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "app/gameapp.h"
#include "db/attr/attributes.h"
#include "game/basegamefeatureunit.h"
#include "properties/counterviewproperty.h"
#include "properties/q2dmovableproperty.h"
#include "tests/integration/inprocessgame.h"

namespace {

using InProcessGame::ByName;
using InProcessGame::Frames;
using Q2DGameFeature::CounterViewProperty;
using Q2DGameFeature::Q2DMovableProperty;

// Exit codes of the child name the step that failed.
void OpenTheDrawer() {
    GameApp app;
    app.SetCmdLineArgs(CmdLine(String("")));
    if (!app.Open()) _exit(10);
    if (!InProcessGame::SwitchTo("demo_hall")) _exit(11);
    RefPtr<Game::Entity> drawer = ByName("hall_drawer");
    RefPtr<Game::Entity> counterView = ByName("hall_found_counter");
    if (!drawer || !counterView) _exit(12);
    RefPtr<Q2DMovableProperty> movable = drawer->FindProperty(Q2DMovableProperty::RTTI).Cast<Q2DMovableProperty>();
    RefPtr<CounterViewProperty> view = counterView->FindProperty(CounterViewProperty::RTTI).Cast<CounterViewProperty>();
    if (!movable || !view) _exit(13);

    // The counter of found items: nothing found yet.
    Frames(2);
    if (!view->GetValueText() || view->GetValueText()->text != "0/2" || !view->GetValueText()->IsAttached()) _exit(20);

    auto slideEnds = [&] {
        for (int i = 0; i < 5000 && movable->IsMoving(); i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frames(1);
        }
        return !movable->IsMoving();
    };
    // The drawer: 160 by 60 at (380, 560), open at (380, 600).
    InProcessGame::ClickAt(380 + 80, 560 + 30);
    if (drawer->GetBool(Attr::PositionStart)) _exit(30);
    if (!slideEnds()) _exit(31);
    if (drawer->GetMatrix44(Attr::Transform).get_position() != float4(380, 600, 6, 1)) _exit(32);
    InProcessGame::ClickAt(380 + 80, 600 + 30);
    if (!drawer->GetBool(Attr::PositionStart)) _exit(40);
    if (!slideEnds()) _exit(41);
    if (drawer->GetMatrix44(Attr::Transform).get_position() != float4(380, 560, 6, 1)) _exit(42);
    app.Close();
    _exit(0);
}

TEST(MovableHallTest, TheDrawerOpensAndClosesAndTheCounterShows) {
    const std::string home = InProcessGame::DemoHome();
    ASSERT_TRUE(std::filesystem::exists(home + "/export_win32/q2dmodels/levels/scene/hall_drawer.qmdl"))
        << "no demo content in " << home;
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, [] {
        OpenTheDrawer();
        return 0;
    });
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
}

}  // namespace
