// The levels manager in the real program on the demo content (null window back end, in a
// child process, tests/integration/inprocessgame.h): it counts each visit once the level
// is up and announces every level start, and the demo's hall ambience trigger, which waits
// for that announcement, asks the sound manager for the hall's ambience at every entry of
// the hall and at no other time.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/gameapp.h"
#include "game/basegamefeatureunit.h"
#include "game/messages/q2dgamefeature/startambient.h"
#include "managers/levelsmanager.h"
#include "render/coreaudio/soundmanager.h"
#include "script/partners.h"
#include "script/partners/interfacepartner.h"
#include "tests/integration/inprocessgame.h"

namespace LevelStartTest {

/// Stands in front of the sound manager for the scripts: notes the level each ambience
/// request came in, then hands the request on.
class SoundTap : public Messaging::Port {
    VANTRIS_DECLARE_CLASS(SoundTap)
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        if (msg->CheckId(Q2DGameFeature::StartAmbient::Id)) {
            const String& name = static_cast<Q2DGameFeature::StartAmbient*>(msg.Get())->name;
            ambience.push_back(std::string(BaseGameFeatureUnit::Instance()->GetCurrentLevel().AsCharPtr()) + ":" +
                               name.AsCharPtr());
        }
        if (SoundManager::HasInstance()) SoundManager::Instance()->HandleMessage(msg);
    }
    std::vector<std::string> ambience;
};

}  // namespace LevelStartTest

VANTRIS_IMPLEMENT_CLASS(LevelStartTest::SoundTap, "TLST", Messaging::Port)

namespace {

using InProcessGame::Frames;
using LevelStartTest::SoundTap;

/// Switches and waits until the loading screen is down: the levels manager counts the
/// visit and announces the start once the level shows.
bool SwitchTo(const char* level) {
    BaseGameFeatureUnit* unit = BaseGameFeatureUnit::Instance();
    unit->SetLevelToSwitch(level);
    for (int i = 0; i < 20 && !unit->GetLevelToSwitch().IsEmpty(); i++) Frames(1);
    auto* screens = Script::Partners::FindAs<Script::InterfacePartner>("InterfaceManager");
    if (!InProcessGame::FramesUntil([&] { return !screens || !screens->IsLoadScreenShown(); })) return false;
    return unit->GetCurrentLevel() == level && unit->GetLevelToSwitch().IsEmpty();
}

int PlayTheHall() {
    GameApp app;
    app.SetCmdLineArgs(CmdLine(String("")));
    if (!app.Open()) return 10;
    if (!LevelsManager::HasInstance() || !SoundManager::HasInstance()) return 11;
    RefPtr<SoundTap> tap = SoundTap::Create();
    Script::Partners::RegisterService("SoundManager", tap.Get());
    Frames(5);
    LevelsManager* levels = LevelsManager::Instance();
    if (BaseGameFeatureUnit::Instance()->GetCurrentLevel() != "menu_final") return 12;
    if (levels->GetEnterCount("menu_final") != 1) return 13;
    if (!tap->ambience.empty()) return 14;

    if (!SwitchTo("demo_hall")) return 20;
    Frames(5);
    if (levels->GetEnterCount("demo_hall") != 1) return 21;
    if (tap->ambience != std::vector<std::string>{"demo_hall:amb_s01"}) return 22;

    // Every entry of the hall, not only the first.
    if (!SwitchTo("menu_final")) return 30;
    Frames(5);
    if (tap->ambience.size() != 1) return 31;
    if (!SwitchTo("demo_hall")) return 32;
    Frames(5);
    if (levels->GetEnterCount("demo_hall") != 2) return 33;
    if (tap->ambience != std::vector<std::string>{"demo_hall:amb_s01", "demo_hall:amb_s01"}) return 34;

    Script::Partners::UnregisterService("SoundManager");
    app.Close();
    return 0;
}

TEST(LevelStartTest, TheHallAmbienceTriggerFiresAtEveryStartOfTheHall) {
    const std::string home = InProcessGame::DemoHome();
    ASSERT_TRUE(std::filesystem::exists(home + "/export/db/game.db4")) << "no demo content in " << home;
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, PlayTheHall);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
}

}  // namespace
