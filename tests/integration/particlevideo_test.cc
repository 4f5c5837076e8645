// The demo's particle effects and video, driven in-process on the null window back end:
// the menu's sparkles and talking character and the hall's dust motes are entities of their
// levels whose render records reach the UI renderer, and a level switch takes them away.
// The game runs in a child process (tests/integration/inprocessgame.h).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/gameapp.h"
#include "db/attr/attributes.h"
#include "game/basegamefeatureunit.h"
#include "game/entitymanager.h"
#include "game/gameserver.h"
#include "properties/q2dparticleproperty.h"
#include "properties/q2dvideoproperty.h"
#include "tests/integration/inprocessgame.h"
#include "uirender/coreuirendererbase.h"

namespace {

using InProcessGame::ByName;
using InProcessGame::Frames;
using InProcessGame::PropertyOf;

// Whether the UI renderer holds a record of the particle effect or of the video path.
bool RendererHasParticle(const char* effect) {
    const auto& records = CoreUIRendererBase::Instance()->GetRecords();
    for (int32_t i = 0; i < records.Size(); i++) {
        if (records.ValueAtIndex(i).record.Extras().particleName == effect) return true;
    }
    return false;
}
bool RendererHasVideo(const char* path) {
    const auto& records = CoreUIRendererBase::Instance()->GetRecords();
    for (int32_t i = 0; i < records.Size(); i++) {
        if (records.ValueAtIndex(i).record.Extras().videoName == path) return true;
    }
    return false;
}

// Exit codes of the child name the step that failed.
void PlayMenuAndHall() {
    GameApp app;
    app.SetCmdLineArgs(CmdLine(String("")));
    if (!app.Open()) _exit(10);
    if (BaseGameFeatureUnit::Instance()->GetCurrentLevel() != "menu_final") _exit(11);
    Frames(3);
    if (!CoreUIRendererBase::HasInstance()) _exit(12);

    auto* sparkle = PropertyOf<Q2DGameFeature::Q2DParticleProperty>(ByName("menu_sparkle"));
    if (!sparkle || !sparkle->GetParticle() || !sparkle->GetParticle()->IsAttached()) _exit(20);
    if (sparkle->GetParticle()->GetEffectName() != "sparkle/sparkle" || !sparkle->GetParticle()->repeat) _exit(21);
    if (!RendererHasParticle("sparkle/sparkle")) _exit(22);
    auto* talker = PropertyOf<Q2DGameFeature::Q2DVideoProperty>(ByName("menu_talker"));
    if (!talker || !talker->GetVideo() || talker->GetVideo()->looping) _exit(23);
    if (talker->GetVideo()->width != 256.0f || talker->GetVideo()->videoName != "talker") _exit(24);
    if (!RendererHasVideo("video:talker/talker.ogv")) _exit(25);
    if (!CoreUIRendererBase::Instance()->GetVideos().Contains(talker->GetVideo()->GetRecordId())) _exit(26);

    if (!InProcessGame::SwitchTo("demo_hall")) _exit(30);
    auto* dust = PropertyOf<Q2DGameFeature::Q2DParticleProperty>(ByName("hall_dust_motes"));
    if (!dust || !dust->GetParticle() || dust->GetParticle()->GetEffectName() != "dust_motes/dust_motes") _exit(31);
    Frames(2);
    if (!RendererHasParticle("dust_motes/dust_motes")) _exit(32);
    // The menu's effect and clip went with their level.
    if (RendererHasParticle("sparkle/sparkle") || RendererHasVideo("video:talker/talker.ogv")) _exit(33);
    app.Close();
    _exit(0);
}

TEST(ParticleVideoTest, DemoEffectsAndVideoAreLevelEntitiesThatReachTheRenderer) {
    const std::string home = InProcessGame::DemoHome();
    ASSERT_TRUE(std::filesystem::exists(home + "/export_win32/q2dmodels/particles/sparkle/sparkle.mpt"))
        << "no demo content in " << home;
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, [] {
        PlayMenuAndHall();
        return 0;
    });
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
}

}  // namespace
