// The demo's particle effects and video, driven in-process on the null window back end:
// the menu's sparkles and talking character and the hall's dust motes are entities of their
// levels whose render records reach the UI renderer, and a level switch takes them away.
//
// Environment as in gamerun_test.cc: VANTRIS_CONTENT_HOME names the built demo content
// (default: home in the build folder that holds this test).
#include <sys/wait.h>
#include <unistd.h>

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
#include "tests/support/tempdir.h"
#include "uirender/coreuirendererbase.h"

namespace {

std::filesystem::path BuildFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
}

RefPtr<Game::Entity> ByName(const char* name) {
    return EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Name, name));
}

void Frames(int count) {
    for (int i = 0; i < count; i++) Game::GameServer::Instance()->OnFrame();
}

template <class P>
P* PropertyOf(const RefPtr<Game::Entity>& entity) {
    if (!entity) return nullptr;
    return entity->FindProperty(P::RTTI).template Cast<P>().Get();
}

// Whether the UI renderer holds a record of the particle effect or of the video path.
bool RendererHasParticle(const char* effect) {
    const auto& records = CoreUIRendererBase::Instance()->GetRecords();
    for (int32_t i = 0; i < records.Size(); i++) {
        if (records.ValueAtIndex(i).record.particleName == effect) return true;
    }
    return false;
}
bool RendererHasVideo(const char* path) {
    const auto& records = CoreUIRendererBase::Instance()->GetRecords();
    for (int32_t i = 0; i < records.Size(); i++) {
        if (records.ValueAtIndex(i).record.videoName == path) return true;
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

    BaseGameFeatureUnit::Instance()->SetLevelToSwitch("demo_hall");
    Frames(6);
    if (BaseGameFeatureUnit::Instance()->GetCurrentLevel() != "demo_hall") _exit(30);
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
    const char* homeEnv = std::getenv("VANTRIS_CONTENT_HOME");
    const std::string home = homeEnv && homeEnv[0] ? homeEnv : (BuildFolder() / "home").string();
    ASSERT_TRUE(std::filesystem::exists(home + "/export_win32/q2dmodels/particles/sparkle/sparkle.mpt"))
        << "no demo content in " << home;
    TestSupport::TempDir temp;
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        setenv("VANTRIS_HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", temp.File("data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", temp.Path().c_str(), 1);
        setenv("VANTRIS_DISPLAY", "null", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        PlayMenuAndHall();
    }
    close(out[1]);
    std::string output;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof(buffer))) > 0) output.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
}

}  // namespace
