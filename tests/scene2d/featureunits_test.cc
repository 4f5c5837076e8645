// The 2D graphics, input and game feature units: what each creates on activation, the
// scene frame inside the graphics unit's end-of-frame pass, and what deactivation drops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/gameserver.h"
#include "scene2d/q2dentity.h"
#include "scene2d/q2dgamefeatureunit.h"
#include "scene2d/q2dgraphicsfeatureunit.h"
#include "scene2d/q2dinputfeatureunit.h"
#include "scene2d/scenerenderer.h"
#include "tests/support/consoleenvironment.h"

namespace {

std::vector<std::string> journal;

// Notes its end-of-frame pass and game resets.
class NotingManager : public Game::Manager {
public:
    void OnEndFrame() override { journal.push_back("manager end"); }
    void OnResetGame() override { journal.push_back("reset"); }
};

// Notes its scene update and render passes.
class NotingEntity : public Q2D::Q2DEntity {
public:
    void Update() override { journal.push_back("scene update"); }
    void Render() override { journal.push_back("scene render"); }
};

// Notes when the scene asks for its records to be sent at once.
class NotingSceneRenderer : public Q2D::SceneRenderer {
public:
    void SendRecords() override { journal.push_back("records sent"); }
};

TEST(SceneFeatureUnitsTest, GraphicsUnitOwnsTheSceneAndRunsItBeforeItsManagers) {
    journal.clear();
    RefPtr<Game::GameServer> server = Game::GameServer::Create();
    server->Open();
    RefPtr<Q2DGraphicsFeatureUnit> unit = Q2DGraphicsFeatureUnit::Create();
    server->AttachFeatureUnit(unit.Cast<FeatureUnit>());
    ASSERT_TRUE(Q2D::Q2DServer::HasInstance());
    const RefPtr<Q2D::Q2DStage> stage = unit->GetWorldStage();
    ASSERT_TRUE(stage.IsValid());
    EXPECT_EQ(stage->GetName(), String("worldstage"));
    EXPECT_EQ(unit->GetSceneServer()->GetDefaultStage(), stage);
    unit->AttachManager(new NotingManager);
    stage->AttachEntity(new NotingEntity);
    server->OnFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"scene update", "scene render", "manager end"}));
    EXPECT_EQ(unit->GetSceneServer()->GetFrameCount(), 1);

    RefPtr<Q2D::Q2DServer> scene = unit->GetSceneServer();
    server->RemoveFeatureUnit(unit.Cast<FeatureUnit>());
    EXPECT_FALSE(unit->GetWorldStage().IsValid());
    EXPECT_FALSE(scene->IsOpen());
    EXPECT_FALSE(scene->HasStage("worldstage"));
    server->Close();
}

// After a level loads, the stage's first render pass runs and its records go out in the
// loading frame, before any update of the scene; the next frame renders as usual.
TEST(SceneFeatureUnitsTest, GraphicsUnitSendsALoadedLevelsRecordsInTheLoadingFrame) {
    journal.clear();
    NotingSceneRenderer renderer;
    Q2D::SceneRenderer::Set(&renderer);
    RefPtr<Game::GameServer> server = Game::GameServer::Create();
    server->Open();
    RefPtr<Q2DGraphicsFeatureUnit> unit = Q2DGraphicsFeatureUnit::Create();
    server->AttachFeatureUnit(unit.Cast<FeatureUnit>());
    unit->GetWorldStage()->AttachEntity(new NotingEntity);
    unit->GetWorldStage()->AttachEntity(new NotingEntity);
    server->Load();
    EXPECT_EQ(journal, (std::vector<std::string>{"scene render", "scene render", "records sent"}));
    journal.clear();
    server->OnFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"scene update", "scene update", "scene render", "scene render"}));
    server->RemoveFeatureUnit(unit.Cast<FeatureUnit>());
    server->Close();
    Q2D::SceneRenderer::Set(nullptr);
}

TEST(SceneFeatureUnitsTest, InputUnitAttachesTheInputManagerAndGameUnitResetsItsManagers) {
    journal.clear();
    RefPtr<Game::GameServer> server = Game::GameServer::Create();
    server->Open();
    RefPtr<Q2DInputFeatureUnit> input = Q2DInputFeatureUnit::Create();
    server->AttachFeatureUnit(input.Cast<FeatureUnit>());
    ASSERT_TRUE(Q2DInputManager::HasInstance());
    EXPECT_TRUE(Q2DInputManager::Instance()->IsActive());
    ASSERT_EQ(input->GetManagers().Size(), 1);

    // Without a factory manager the game unit has no managers of its own to create.
    RefPtr<Q2DGameFeatureUnit> game = Q2DGameFeatureUnit::Create();
    server->AttachFeatureUnit(game.Cast<FeatureUnit>());
    EXPECT_TRUE(game->GetManagers().IsEmpty());
    game->AttachManager(new NotingManager);
    game->AttachManager(new NotingManager);
    game->ResetManagers();
    EXPECT_EQ(journal, (std::vector<std::string>{"reset", "reset"}));

    server->RemoveFeatureUnit(game.Cast<FeatureUnit>());
    EXPECT_TRUE(game->GetManagers().IsEmpty());
    server->RemoveFeatureUnit(input.Cast<FeatureUnit>());
    EXPECT_FALSE(input->GetInputManager().IsValid());
    EXPECT_FALSE(Q2DInputManager::HasInstance());
    server->Close();
}

}  // namespace
