// Scene server, stages, scene entities and quads: the frame pass, the entity registry,
// hiding all, attaching with and without models, and the quad's record.
#include <gtest/gtest.h>

#include "scene2d/q2dentity.h"
#include "scene2d/q2dquad.h"
#include "scene2d/q2dserver.h"
#include "scene2d/q2dstage.h"
#include "scene2d/scenepartners.h"
#include "tests/scene2d/scenefixture.h"
#include "tests/support/consoleenvironment.h"

namespace {

using Q2D::Q2DEntity;

// Counts the passes it sees.
class CountingEntity : public Q2DEntity {
public:
    void Update() override { updates++; }
    void Render() override { renders++; }
    int updates = 0;
    int renders = 0;
};

class PausedPartners : public Q2D::ScenePartners {
public:
    bool IsPauseScreenShown() override { return paused; }
    bool paused = true;
};

class SceneServerTest : public SceneTest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        server = Q2D::Q2DServer::Create();
        server->Open();
        WriteModel("picture", Qmdl::Writer().Quad("picture", 40, 30, "pic"));
    }
    void TearDown() override {
        server->Close();
        server = nullptr;
        SceneFixture::TearDown();
    }
    RefPtr<Q2DEntity> Picture(const char* model = "picture") {
        RefPtr<Q2DEntity> entity = Q2DEntity::Create();
        entity->SetModelName(model);
        return entity;
    }
    RefPtr<Q2D::Q2DServer> server;
};

TEST_F(SceneServerTest, FrameUpdatesEveryStageAndRendersTheDefaultOnly) {
    server->OnFrame();  // no stage: only counted
    EXPECT_EQ(server->GetFrameCount(), 1);
    RefPtr<Q2D::Q2DStage> world = server->CreateStage("worldstage");
    RefPtr<Q2D::Q2DStage> other = server->CreateStage("other");
    EXPECT_EQ(server->GetDefaultStage(), world);
    EXPECT_EQ(server->GetStage("other"), other);
    EXPECT_FALSE(server->HasStage("none"));
    RefPtr<CountingEntity> a = new CountingEntity;
    RefPtr<CountingEntity> b = new CountingEntity;
    world->AttachEntity(a.Cast<Q2DEntity>());
    other->AttachEntity(b.Cast<Q2DEntity>());
    server->OnFrame();
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(a->renders, 1);
    EXPECT_EQ(b->updates, 1);
    EXPECT_EQ(b->renders, 0);

    // While the pause screen is up neither pass runs, but frames are counted.
    PausedPartners paused;
    Q2D::ScenePartners::Set(&paused);
    server->OnFrame();
    Q2D::ScenePartners::Set(nullptr);
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(b->updates, 1);
    EXPECT_EQ(server->GetFrameCount(), 3);

    server->RemoveStage(other);
    EXPECT_FALSE(server->HasStage("other"));
    EXPECT_EQ(server->GetStage("worldstage"), world);
}

TEST_F(SceneServerTest, RegistryFollowsAttachAndRemove) {
    RefPtr<Q2D::Q2DStage> stage = server->CreateStage("worldstage");
    RefPtr<Q2DEntity> a = Picture();
    RefPtr<Q2DEntity> b = Q2DEntity::Create();
    EXPECT_EQ(b->GetId(), a->GetId() + 1);
    stage->AttachEntity(a);
    stage->AttachEntity(b);
    EXPECT_TRUE(a->IsAttached());
    EXPECT_EQ(server->FindEntity(b->GetId()), b);
    stage->RemoveEntity(a);
    EXPECT_FALSE(server->HasEntity(a->GetId()));
    EXPECT_FALSE(a->IsAttached());
    EXPECT_EQ(stage->GetEntities().Size(), 1);
    // Attached twice, registered twice.
    stage->AttachEntity(b);
    EXPECT_EQ(server->GetEntities().Size(), 2);
}

TEST_F(SceneServerTest, HideAllAndRestoreShowOnlyWhatWasVisible) {
    RefPtr<Q2D::Q2DStage> stage = server->CreateStage("worldstage");
    RefPtr<Q2DEntity> shown = Picture();
    RefPtr<Q2DEntity> hidden = Picture();
    stage->AttachEntity(shown);
    stage->AttachEntity(hidden);
    hidden->SetVisible(false);
    server->HideAllEntities();
    EXPECT_FALSE(shown->IsVisible());
    server->RestoreHiddenEntities();
    EXPECT_TRUE(shown->IsVisible());
    EXPECT_FALSE(hidden->IsVisible());
}

TEST_F(SceneServerTest, EntityWithoutModelNameRegistersAndDrawsNothing) {
    RefPtr<Q2D::Q2DStage> stage = server->CreateStage("worldstage");
    RefPtr<Q2DEntity> empty = Q2DEntity::Create();
    stage->AttachEntity(empty);
    server->OnFrame();
    EXPECT_TRUE(server->HasEntity(empty->GetId()));
    EXPECT_FALSE(empty->GetModel().IsValid());
    EXPECT_TRUE(renderer.elements.empty());
    EXPECT_EQ(empty->GetColour(), float4(0, 0, 0, 0));
    EXPECT_EQ(empty->GetBoundingBox().pmax, float4(0, 0, 0, 1));

    // A model file that does not exist draws nothing and is not fatal.
    RefPtr<Q2DEntity> missing = Picture("no_such_model");
    stage->AttachEntity(missing);
    server->OnFrame();
    ASSERT_TRUE(missing->GetModel().IsValid());
    EXPECT_EQ(renderer.elements.size(), 1u);  // a default model at alpha 1, zero size
}

TEST_F(SceneServerTest, HidingTakesTheRecordAwayAndShowingResendsIt) {
    RefPtr<Q2D::Q2DStage> stage = server->CreateStage("worldstage");
    RefPtr<Q2DEntity> picture = Picture();
    stage->AttachEntity(picture);
    server->OnFrame();
    ASSERT_EQ(renderer.elements.size(), 1u);
    const int32_t id = renderer.elements[0].id;
    server->OnFrame();
    EXPECT_EQ(renderer.elements.size(), 1u);  // nothing changed

    picture->SetVisible(false);
    EXPECT_EQ(renderer.removed, std::vector<int32_t>{id});
    server->OnFrame();
    EXPECT_EQ(renderer.elements.size(), 1u);
    picture->SetVisible(true);
    server->OnFrame();
    ASSERT_EQ(renderer.elements.size(), 2u);
    EXPECT_EQ(renderer.elements[1].id, id);

    // Removing and attaching again loads the model again, under a new record.
    stage->RemoveEntity(picture);
    EXPECT_FALSE(picture->GetModel().IsValid());
    stage->AttachEntity(picture);
    server->OnFrame();
    ASSERT_EQ(renderer.elements.size(), 3u);
    EXPECT_TRUE(server->HasEntity(picture->GetId()));
}

TEST_F(SceneServerTest, QuadDrawsFromItsFieldsWhateverItsVisibleFlag) {
    RefPtr<Q2D::Q2DStage> stage = server->CreateStage("worldstage");
    RefPtr<Q2D::Q2DQuad> quad = Q2D::Q2DQuad::Create();
    quad->position = float4(512, 384, 7, 1);
    quad->size = float4(256, 192, 0, 1);
    quad->layer = 2000000;
    quad->SetVisible(false);  // sets dirty
    stage->AttachEntity(quad.Cast<Q2DEntity>());
    server->OnFrame();
    ASSERT_EQ(renderer.quads.size(), 1u);
    EXPECT_EQ(renderer.quadLayer, 2000000);
    EXPECT_FLOAT_EQ(renderer.quadCorners[0].x(), -1.0f / 1024);
    EXPECT_FLOAT_EQ(renderer.quadCorners[2].x(), 0.5f - 1.0f / 1024);
    EXPECT_FLOAT_EQ(renderer.quadCorners[2].y(), -0.5f + 1.0f / 768);
    EXPECT_EQ(renderer.quadCorners[3].z(), 7.0f);
    server->OnFrame();
    EXPECT_EQ(renderer.quads.size(), 1u);
    stage->RemoveEntity(quad.Cast<Q2DEntity>());
    EXPECT_EQ(renderer.removed.back(), quad->recordId);
    stage->AttachEntity(quad.Cast<Q2DEntity>());
    server->OnFrame();
    EXPECT_EQ(renderer.quads.size(), 2u);
}

}  // namespace
