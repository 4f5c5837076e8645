// The hall's talking character and desk close-up on the demo content, in-process on the null
// window back end: the character's clips reach the UI renderer, which loads both videos; a
// click on the character runs its trigger, whose StartCharacterVideo cross-fades to the talk
// clip, which falls back to idle after its running time. The close-up is closed and finds
// the hall's background, and opens and closes on show and hide requests.
// The game runs in a child process (tests/integration/inprocessgame.h).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "app/gameapp.h"
#include "db/attr/attributes.h"
#include "game/basegamefeatureunit.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "properties/closeupproperty.h"
#include "properties/q2dcharactervideoproperty.h"
#include "tests/integration/inprocessgame.h"
#include "uirender/coreuirendererbase.h"

namespace {

using InProcessGame::ByName;
using InProcessGame::Frames;
using InProcessGame::PropertyOf;
using InProcessGame::FramesUntil;

bool Shown(Q2DGameFeature::Q2DCharacterVideoProperty* character, const char* name) {
    const auto& videos = character->GetVideos();
    const int32_t index = videos.FindIndex(name);
    return index != -1 && videos.ValueAtIndex(index)->IsVisible();
}

void Show(const RefPtr<Game::Entity>& entity, bool visible) {
    RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> msg = Q2DGraphicsFeature::SetVisibilityMsg::Create();
    msg->visible = visible;
    entity->GetDispatcher()->HandleMessage(msg.Cast<Messaging::Message>());
}

// Exit codes of the child name the step that failed.
int PlayHall() {
    GameApp app;
    app.SetCmdLineArgs(CmdLine(String("")));
    if (!app.Open()) return 10;
    Frames(3);
    if (!InProcessGame::SwitchTo("demo_hall")) return 11;

    RefPtr<Game::Entity> talker = ByName("hall_talker");
    auto* character = PropertyOf<Q2DGameFeature::Q2DCharacterVideoProperty>(talker);
    if (!character || character->GetVideos().Size() != 2) return 20;
    if (character->GetCurrentVideo() != "idle" || !Shown(character, "idle") || Shown(character, "talk")) return 21;
    Frames(2);
    // Both clips, the hidden one too, are records the renderer has loaded.
    const CoreUIRendererBase* renderer = CoreUIRendererBase::Instance();
    for (const char* name : {"idle", "talk"}) {
        const RefPtr<Q2D::Q2DVideoEntity>& clip = character->GetVideos()[name];
        if (!clip->IsAttached() || clip->videoName != "talker" || clip->width != 256.0f) return 22;
        if (!renderer->GetVideos().Contains(clip->GetRecordId())) return 23;
    }

    // A click runs the hall's trigger: a faded change to "talk", then back to "idle".
    RefPtr<Q2DInputFeature::Clicked> click = Q2DInputFeature::Clicked::Create();
    click->guid = talker->GetGuid(Attr::Guid);
    click->inInterface = false;
    talker->GetDispatcher()->HandleMessage(click.Cast<Messaging::Message>());
    if (!FramesUntil([&] { return character->IsFadingOut(); })) return 30;
    if (!FramesUntil([&] { return Shown(character, "talk") && !character->IsFadingIn(); })) return 31;
    if (!talker->GetBool(Attr::Q2DVisible) || talker->GetString(Attr::DefaultVideo) != "idle") return 32;
    if (!FramesUntil([&] { return Shown(character, "idle"); })) return 33;
    if (Shown(character, "talk")) return 34;

    // The close-up starts closed, finds the background and opens and closes.
    RefPtr<Game::Entity> closeup = ByName("hall_closeup");
    auto* desk = PropertyOf<Q2DGameFeature::CloseupProperty>(closeup);
    if (!desk || !desk->IsClosed() || desk->GetCloseupEntity()->IsAttached()) return 40;
    if (desk->GetBackgroundEntity() != ByName("background")) return 41;
    Show(closeup, true);
    if (!FramesUntil([&] { return !desk->IsOpening(); })) return 42;
    if (desk->IsClosed() || !desk->GetCloseupEntity()->IsAttached()) return 43;
    if (desk->GetCorners()[0].x() != 212.0f || desk->GetCorners()[2].y() != 584.0f) return 44;
    Show(closeup, false);
    if (!FramesUntil([&] { return desk->IsClosed(); })) return 45;
    if (desk->GetCloseupEntity()->IsAttached() || closeup->GetBool(Attr::Q2DVisible)) return 46;
    app.Close();
    return 0;
}

TEST(CharacterHallTest, TalkerPlaysItsClipsAndTheDeskCloseupOpensAndCloses) {
    const std::string home = InProcessGame::DemoHome();
    ASSERT_TRUE(std::filesystem::exists(home + "/export_win32/video/talker/idle.ogv")) << "no demo content in " << home;
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, [] { return PlayHall(); });
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
}

}  // namespace
