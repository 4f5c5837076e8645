// The demo's hall driven in-process with scripted mouse events on the null window back end:
// the key is hit through its click mask (a visible pixel clicks it, a transparent pixel of
// its rectangle does not), and a move started by a message ends at its end position.
// The game runs in a child process (tests/integration/inprocessgame.h).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/gameapp.h"
#include "db/attr/attributes.h"
#include "game/basegamefeatureunit.h"
#include "game/entitymanager.h"
#include "game/gameserver.h"
#include "game/messages/q2dgraphicsfeature/setposition.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "scene2d/maskmanager.h"
#include "scene2d/q2dgraphicsproperty.h"
#include "scene2d/q2dinputmanager.h"
#include "scene2d/q2dserver.h"
#include "script/partners.h"
#include "tests/integration/inprocessgame.h"

namespace {

using InProcessGame::ClickCounter;

using InProcessGame::ByName;
using InProcessGame::Frames;

// Exit codes of the child name the step that failed.
void PlayTheHall() {
    GameApp app;
    app.SetCmdLineArgs(CmdLine(String("")));
    if (!app.Open()) _exit(10);
    if (!InProcessGame::SwitchTo("demo_hall")) _exit(11);
    RefPtr<Game::Entity> key = ByName("hall_key_complete");
    RefPtr<Game::Entity> drawer = ByName("hall_drawer");
    if (!key || !drawer) _exit(12);
    // The door shows the key, as it does for the player.
    if (!InProcessGame::CloseTutorialNote()) _exit(17);
    float doorX = 0, doorY = 0;
    if (!InProcessGame::PointOn("hall_door", doorX, doorY)) _exit(15);
    InProcessGame::ClickAt(doorX, doorY);
    if (!InProcessGame::FramesUntil([&] { return key->GetBool(Attr::Q2DEnabled) && key->GetBool(Attr::Q2DVisible); })) _exit(16);
    if (!MaskManager::HasInstance() || !MaskManager::Instance()->GetEntityMasks().Contains("scene/hall_key")) _exit(13);
    if (!Q2D::Q2DServer::HasInstance() || Q2D::Q2DServer::Instance()->GetEntities().Size() < 5) _exit(14);
    RefPtr<ClickCounter> counter = new ClickCounter;
    counter->RegisterAcceptedMessages();
    key->GetDispatcher()->AttachPort(counter.Cast<Messaging::Port>());

    // The key lies at (612, 540), 64 by 32: its ring is opaque at (12, 16), the space above
    // its bar transparent at (40, 5).
    InProcessGame::ClickAt(612 + 40, 540 + 5);
    if (counter->clicks != 0) _exit(20);
    InProcessGame::ClickAt(612 + 12, 540 + 16);
    if (counter->clicks != 1) _exit(21);

    // A move started by a message ends exactly at its end, whatever the frame times.
    using Q2DGraphicsFeature::Q2DGraphicsProperty;
    RefPtr<Q2DGraphicsProperty> graphics =
        drawer->FindProperty(Q2DGraphicsProperty::RTTI).Cast<Q2DGraphicsProperty>();
    if (!graphics) _exit(30);
    RefPtr<Q2DGraphicsFeature::SetPosition> slide = Q2DGraphicsFeature::SetPosition::Create();
    slide->start = float2(380, 560);
    slide->end = float2(380, 600);
    slide->time = 0.2f;
    slide->animationId.Generate();
    drawer->GetDispatcher()->HandleMessage(slide.Cast<Messaging::Message>());
    for (int i = 0; i < 5000 && !graphics->IsAnimationFinished(slide->animationId); i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Frames(1);
    }
    if (!graphics->IsAnimationFinished(slide->animationId)) _exit(31);
    const float4 at = drawer->GetMatrix44(Attr::Transform).get_position();
    if (at.x() != 380.0f || at.y() != 600.0f || at.z() != 6.0f) _exit(32);
    if (graphics->GetQ2DEntity()->GetTransform().get_position().y() != 600.0f) _exit(33);
    app.Close();
    _exit(0);
}

TEST(SceneClickTest, MaskedKeyAnswersOnlyOnItsPicture) {
    const std::string home = InProcessGame::DemoHome();
    ASSERT_TRUE(std::filesystem::exists(home + "/export_win32/q2dmodels/levels/scene/hall_key.qmdl"))
        << "no demo content in " << home;
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, [] {
        PlayTheHall();
        return 0;
    });
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
    // The hover report of the input manager names the key once the mouse is on its ring.
    EXPECT_NE(run.output.find("ENT - hall_key_complete cat: Item is mouse in"), std::string::npos) << run.output;
}

}  // namespace
