// Shared set-up of the scene property tests: the scene tests' small world (databases,
// category and entity managers, a renderer that records what the scene sends) plus an active
// 2D graphics feature unit with its world stage and a game time source driven with fixed
// frame times.
#pragma once

#include <gtest/gtest.h>

#include "game/gametimesource.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "scene2d/q2dgraphicsfeatureunit.h"
#include "tests/scene2d/worldfixture.h"

namespace PropertyTest {

class PropertyWorld : public SceneTest::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        graphicsUnit = Q2DGraphicsFeatureUnit::Create();
        graphicsUnit->OnActivate();
        time = GameTimeSource::Create();
    }
    void TearDown() override {
        for (RefPtr<Game::Entity>& e : made) {
            if (e->IsActive()) entityManager->RemoveEntity(e);
        }
        made.clear();
        time = nullptr;
        graphicsUnit->OnDeactivate();
        graphicsUnit = nullptr;
        WorldFixture::TearDown();
    }

    /// One frame of `dt` seconds: the entities' begin-frame step, then the scene's update
    /// and render passes (which send the records to the recording renderer).
    void Frame(double dt = 0.02) {
        time->UpdateTime(dt, ++frameId);
        for (RefPtr<Game::Entity>& e : made) {
            if (e->IsActive()) e->OnBeginFrame();
        }
        graphicsUnit->GetSceneServer()->OnFrame();
    }
    static void Send(const RefPtr<Game::Entity>& entity, const RefPtr<Messaging::Message>& msg) {
        entity->GetDispatcher()->HandleMessage(msg);
    }
    template <class T>
    static void Send(const RefPtr<Game::Entity>& entity, const RefPtr<T>& msg) {
        Send(entity, msg.template Cast<Messaging::Message>());
    }
    static void Show(const RefPtr<Game::Entity>& entity, bool visible) {
        RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> msg = Q2DGraphicsFeature::SetVisibilityMsg::Create();
        msg->visible = visible;
        Send(entity, msg);
    }
    const Array<RefPtr<Q2D::Q2DEntity>>& StageEntities() const { return graphicsUnit->GetWorldStage()->GetEntities(); }

    RefPtr<Q2DGraphicsFeatureUnit> graphicsUnit;
    RefPtr<GameTimeSource> time;
    int32_t frameId = 0;
};

}  // namespace PropertyTest
