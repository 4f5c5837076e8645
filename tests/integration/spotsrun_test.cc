// The demo's switch and zoom spots in the real program (null window back end, in a child
// process, tests/integration/inprocessgame.h): the study's way back to the hall shows its
// picture and the hall's title while the mouse is over it and switches to the hall when
// clicked, its title survives the world's save, and the hall's desk zoom spot answers the
// levels manager's question for the close-up group.

#include <gtest/gtest.h>

#include <string>

#include "app/gameapp.h"
#include "db/attr/attributes.h"
#include "game/basegamefeatureunit.h"
#include "game/messages/q2dgamefeature/findzoomcontainer.h"
#include "managers/levelsmanager.h"
#include "platform/display/nullwindowsystem.h"
#include "platform/display/windowsystem.h"
#include "properties/areaswitchspotproperty.h"
#include "scene2d/q2dinputmanager.h"
#include "tests/integration/inprocessgame.h"

namespace {

using InProcessGame::ByName;
using InProcessGame::Frames;
using Q2DGameFeature::AreaSwitchSpotProperty;

const char* const kCloseupGroup = "63000000-0000-4000-8000-000000000003";

bool SwitchTo(const char* level) {
    BaseGameFeatureUnit* unit = BaseGameFeatureUnit::Instance();
    unit->SetLevelToSwitch(level);
    return InProcessGame::FramesUntil([&] {
        return unit->GetCurrentLevel() == level && unit->GetLevelToSwitch().IsEmpty() && InProcessGame::LoadScreenGone();
    });
}

void Push(Platform::WindowEvent::Kind kind, float x, float y) { InProcessGame::PushMouse(kind, x, y); }

AreaSwitchSpotProperty* SwitchSpotOf(const RefPtr<Game::Entity>& entity) {
    if (!entity) return nullptr;
    return entity->FindProperty(AreaSwitchSpotProperty::RTTI).Cast<AreaSwitchSpotProperty>().Get();
}

int PlayTheSpots() {
    GameApp app;
    app.SetCmdLineArgs(CmdLine(String("")));
    if (!app.Open()) return 10;
    Frames(3);
    if (!SwitchTo("demo_study")) return 11;
    Frames(3);
    RefPtr<Game::Entity> exit = ByName("study_to_hall");
    AreaSwitchSpotProperty* spot = SwitchSpotOf(exit);
    if (spot == nullptr) return 12;
    if (spot->GetTitleText()->text != "The Hall") return 13;
    if (exit->GetBool(Attr::Q2DVisible)) return 14;  // the picture waits for the mouse

    // The arch, where the scene finds it.
    float x = 0, y = 0;
    if (!InProcessGame::PointOn("study_to_hall", x, y)) return 19;
    Push(Platform::WindowEvent::MouseMove, x, y);
    if (Q2DInputManager::Instance()->GetUnderMouse() != exit) return 20;
    if (!exit->GetBool(Attr::Q2DVisible) || !spot->GetTitleText()->IsAttached()) return 21;
    Push(Platform::WindowEvent::MouseButtonDown, x, y);
    Push(Platform::WindowEvent::MouseButtonUp, x, y);
    if (!InProcessGame::FramesUntil([] {
            return BaseGameFeatureUnit::Instance()->GetCurrentLevel() == "demo_hall" && InProcessGame::LoadScreenGone();
        }))
        return 22;

    // The desk's zoom spot leads to the close-up group.
    RefPtr<Game::Entity> desk = ByName("hall_desk_zoom");
    if (!desk) return 30;
    RefPtr<Q2DGameFeature::FindZoomContainer> ask = Q2DGameFeature::FindZoomContainer::Create();
    ask->containerGuid = Guid::FromString(kCloseupGroup);
    LevelsManager::Instance()->HandleMessage(ask.Cast<Messaging::Message>());
    if (!ask->Handled() || ask->zoomSpotGuid != desk->GetGuid(Attr::Guid)) return 31;

    // Leaving the study saved the world; the title is still there on the way back.
    if (!SwitchTo("demo_study")) return 40;
    Frames(3);
    spot = SwitchSpotOf(ByName("study_to_hall"));
    if (spot == nullptr || spot->GetTitleText()->text != "The Hall") return 41;
    app.Close();
    return 0;
}

TEST(SpotsRunTest, StudyLeadsBackToTheHallAndTheDeskLeadsToItsCloseup) {
    const std::string home = InProcessGame::DemoHome();
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, [] { return PlayTheSpots(); });
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
}

}  // namespace
