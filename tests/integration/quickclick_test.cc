// Quick clicks in the hall, in the real program (null window back end, in a child process,
// tests/integration/inprocessgame.h): a press and its release queued together, as a click
// with no hold or a touchpad's tap brings them, both reach the game before one frame. Each
// one clicks the door, the clock, the key and the talker; in the Painting's room, the
// charged Skip.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/gameapp.h"
#include "db/attr/attributes.h"
#include "game/gametimesource.h"
#include "game/messages/q2dgamefeature/closetutor.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "minigames/minigame.h"
#include "minigames/minigamesmanagerbase.h"
#include "platform/display/nullwindowsystem.h"
#include "platform/display/windowsystem.h"
#include "properties/buttonproperty.h"
#include "scene2d/q2dinputmanager.h"
#include "script/partners.h"
#include "tests/integration/inprocessgame.h"

namespace {

using InProcessGame::ByName;
using Platform::WindowEvent;

using InProcessGame::ClickCounter;

// The pointer moves to (x, y) and rests; then a press and a release are queued together
// and the game runs on.
void QuickClickAt(float x, float y) {
    InProcessGame::PushMouse(WindowEvent::MouseMove, x, y);
    auto* window = static_cast<Platform::NullWindowSystem*>(Platform::GetWindowSystem());
    for (const WindowEvent::Kind kind : {WindowEvent::MouseButtonDown, WindowEvent::MouseButtonUp}) {
        WindowEvent event;
        event.kind = kind;
        InProcessGame::WindowPixel(x, y, event.x, event.y);
        window->PushEvent(event);
    }
    InProcessGame::Frames(3);
}

// Exit codes of the child name the step that failed.
int PlayQuickClicks() {
    GameApp app;
    app.SetCmdLineArgs(CmdLine(String("")));
    if (!app.Open()) return 10;
    InProcessGame::Frames(3);
    if (!InProcessGame::SwitchTo("demo_hall")) return 11;
    // The first visit's tutorial note holds the hall's story back until it is closed.
    if (!InProcessGame::FramesUntil([] { return MessageManager::Instance()->GetCurrentCategory() == "Tutorial"; })) return 12;
    Script::Partners::Send("MessageManager", RefPtr<Messaging::Message>(Q2DGameFeature::CloseTutor::Create()));
    // The door first: it shows the key. The clock's and the key's remarks are read and clicked
    // away; the talker last.
    const char* const names[] = {"hall_door", "hall_clock", "hall_key_complete", "hall_talker"};
    for (int i = 0; i < 4; i++) {
        RefPtr<Game::Entity> entity = ByName(names[i]);
        float x = 0, y = 0;
        if (!entity || !InProcessGame::PointOn(names[i], x, y)) return 20 + i;
        RefPtr<ClickCounter> counter = new ClickCounter;
        counter->RegisterAcceptedMessages();
        entity->GetDispatcher()->AttachPort(counter.Cast<Messaging::Port>());
        QuickClickAt(x, y);
        // The door's click reaches the hall's script, not a port of its own: it shows the key.
        const bool clicked =
            std::string(names[i]) == "hall_door"
                ? InProcessGame::FramesUntil([] { return ByName("hall_key_complete")->GetBool(Attr::Q2DVisible); })
                : counter->clicks == 1;
        if (!clicked) {
            std::fprintf(stderr, "quick click: %s took %d clicks\n", names[i], counter->clicks);
            return 30 + i;
        }
        if (i == 1 || i == 2) {
            if (!InProcessGame::DismissMessage()) return 40 + i;
        }
    }
    app.Close();
    return 0;
}

TEST(QuickClickTest, APressAndReleaseBeforeOneFrameClickTheHallsEntities) {
    const std::string home = InProcessGame::DemoHome();
    ASSERT_TRUE(std::filesystem::exists(home + "/export/db/game.db4")) << "no demo content in " << home;
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, [] { return PlayQuickClicks(); });
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
}

// The Painting's charged Skip, clicked quickly while a piece is carried. The first click
// ends the carry: the piece slides back to its place from under the pointer, behind the
// button's picture. The game time is held meanwhile, so the slide stands still for the
// clicks as it does for a player's quick clicks on a slow machine; the second click takes
// the Skip and finishes the game.
int SkipWhileCarrying() {
    GameApp app;
    app.SetCmdLineArgs(CmdLine(String("cheats")));
    if (!app.Open()) return 10;
    InProcessGame::Frames(3);
    if (!InProcessGame::SwitchTo("room_painting")) return 11;
    auto* skip = InProcessGame::PropertyOf<Q2DGameFeature::ButtonProperty>(ByName("paint_skip"));
    if (skip == nullptr || !InProcessGame::FramesUntil([&] { return !skip->IsCharging(); })) return 12;
    float skipX = 0, skipY = 0, pieceX = 0, pieceY = 0;
    if (!InProcessGame::PointOn("paint_skip", skipX, skipY)) return 13;
    if (!InProcessGame::PointOn("3_4", pieceX, pieceY)) return 14;
    Q2DInputManager* input = Q2DInputManager::Instance();
    QuickClickAt(pieceX, pieceY);
    if (!input->GetDraggedEntity().IsValid()) return 20;

    GameTimeSource::Instance()->Pause();
    QuickClickAt(skipX, skipY);
    if (input->GetDraggedEntity().IsValid()) return 21;
    QuickClickAt(skipX, skipY);
    InProcessGame::Frames(3);
    const int32_t state = MiniGamesManagerBase::Instance()->GetGameState("painting");
    const bool carried = input->GetDraggedEntity().IsValid();
    GameTimeSource::Instance()->Continue();
    if (state != MiniGame::Completed) {
        std::fprintf(stderr, "the second click left the painting in state %d%s\n", state,
                     carried ? ", a piece picked up again" : "");
        return 30;
    }
    app.Close();
    return 0;
}

TEST(QuickClickTest, TheSkipTakesAQuickClickOverAPieceDroppedOnIt) {
    const InProcessGame::ChildRun run =
        InProcessGame::RunInChild(InProcessGame::DemoHome(), [] { return SkipWhileCarrying(); });
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
}

}  // namespace
