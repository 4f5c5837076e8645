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
#include "tests/support/consoleenvironment.h"

namespace {

std::vector<std::string> journal;

// Notes its end-of-frame pass and game resets.
class NotingManager : public Game::Manager {
public:
    void OnEndFrame() override { journal.push_back("manager end"); }
    void OnResetGame() override { journal.push_back("reset"); }
};

// Notes its scene update pass.
class NotingEntity : public Q2D::Q2DEntity {
public:
    void Update() override { journal.push_back("scene update"); }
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
    EXPECT_EQ(journal, (std::vector<std::string>{"scene update", "manager end"}));
    EXPECT_EQ(unit->GetSceneServer()->GetFrameCount(), 1);

    RefPtr<Q2D::Q2DServer> scene = unit->GetSceneServer();
    server->RemoveFeatureUnit(unit.Cast<FeatureUnit>());
    EXPECT_FALSE(unit->GetWorldStage().IsValid());
    EXPECT_FALSE(scene->IsOpen());
    EXPECT_FALSE(scene->HasStage("worldstage"));
    server->Close();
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
