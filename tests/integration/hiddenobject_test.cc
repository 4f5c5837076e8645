// The hall's own hidden object on the demo content, in-process on the null window back end:
// the shy book carries the hidden-object property, runs from a cursor that comes near it and
// walks back home once the cursor has gone. The game runs in a child process
// (tests/integration/inprocessgame.h).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "app/gameapp.h"
#include "db/attr/attributes.h"
#include "game/basegamefeatureunit.h"
#include "properties/q2dhoitemproperty.h"
#include "render/input/inputevent.h"
#include "render/input/inputserver.h"
#include "tests/integration/inprocessgame.h"

namespace {

using InProcessGame::ByName;
using InProcessGame::Frames;
using InProcessGame::FramesUntil;

void MouseAt(float x, float y) {
    Input::InputEvent move(Input::InputEvent::MouseMove);
    move.SetAbsMousePos(float2(x, y));
    move.SetNormMousePos(float2(x / 1024.0f, y / 768.0f));
    move.SetFlag(true);
    Input::InputServer::Instance()->PutEvent(move);
}

// Exit codes of the child name the step that failed.
int PlayHall() {
    GameApp app;
    app.SetCmdLineArgs(CmdLine(String("")));
    if (!app.Open()) return 10;
    Frames(3);
    if (!InProcessGame::SwitchTo("demo_hall")) return 11;

    RefPtr<Game::Entity> book = ByName("hall_shy_book");
    if (!book || !book->FindProperty(Q2DGameFeature::Q2DHOItemProperty::RTTI).IsValid()) return 20;
    auto y = [&] { return book->GetMatrix44(Attr::Transform).get_position().y(); };
    if (y() != 600.0f) return 21;
    // The cursor just below the book's centre (228, 632): the book runs upwards.
    MouseAt(228, 650);
    if (!FramesUntil([&] { return y() < 590.0f; })) return 30;
    // The cursor far away: back home, exactly.
    MouseAt(100, 100);
    if (!FramesUntil([&] { return y() == 600.0f; })) return 31;
    if (book->GetMatrix44(Attr::Transform).get_position().x() != 180.0f) return 32;
    app.Close();
    return 0;
}

TEST(HiddenObjectTest, TheHallsShyBookRunsFromTheCursorAndComesBack) {
    const std::string home = InProcessGame::DemoHome();
    ASSERT_TRUE(std::filesystem::exists(home + "/export/db/game.db4")) << "no demo content in " << home;
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, [] { return PlayHall(); });
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
}

}  // namespace
