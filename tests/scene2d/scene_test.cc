// Scene server, stages, scene entities and quads: the frame pass, the entity registry,
// hiding all, attaching with and without models, and the quad's record.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "coreui/render/messages/effectfinished.h"
#include "coreui/render/messages/particlefinished.h"
#include "coreui/render/messages/videofinished.h"
#include "scene2d/q2deffect.h"
#include "scene2d/q2dentity.h"
#include "scene2d/q2dparticleentity.h"
#include "scene2d/q2dquad.h"
#include "scene2d/q2dserver.h"
#include "scene2d/q2dstage.h"
#include "scene2d/q2dtext.h"
#include "scene2d/q2dvideoentity.h"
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
    static matrix44 At(float x, float y, float z) {
        matrix44 m;
        m.set_position(float4(x, y, z, 1));
        return m;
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

// A level's removal takes its entities in attach order: taken from the front, from the
// middle and attached anew, the rest keep their order on the stage, in the passes and in
// the registry.
TEST_F(SceneServerTest, RemovalInAttachOrderKeepsTheRestInOrder) {
    RefPtr<Q2D::Q2DStage> stage = server->CreateStage("worldstage");
    std::vector<RefPtr<CountingEntity>> all;
    for (int i = 0; i < 5; i++) {
        all.push_back(new CountingEntity);
        stage->AttachEntity(all.back().Cast<Q2DEntity>());
    }
    stage->RemoveEntity(all[0].Cast<Q2DEntity>());
    stage->RemoveEntity(all[1].Cast<Q2DEntity>());
    stage->RemoveEntity(all[3].Cast<Q2DEntity>());
    RefPtr<CountingEntity> late = new CountingEntity;
    stage->AttachEntity(late.Cast<Q2DEntity>());
    server->OnFrame();
    for (int i : {0, 1, 3}) {
        EXPECT_EQ(all[i]->updates + all[i]->renders, 0) << i;
        EXPECT_FALSE(server->HasEntity(all[i]->GetId())) << i;
    }
    const RefPtr<Q2DEntity> kept[] = {all[2].Cast<Q2DEntity>(), all[4].Cast<Q2DEntity>(), late.Cast<Q2DEntity>()};
    ASSERT_EQ(stage->GetEntities().Size(), 3);
    ASSERT_EQ(server->GetEntities().Size(), 3);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(stage->GetEntities()[i], kept[i]) << i;
        EXPECT_EQ(server->FindEntity(kept[i]->GetId()), kept[i]) << i;
        EXPECT_EQ(static_cast<CountingEntity*>(kept[i].Get())->updates, 1) << i;
    }
    // Emptied from the front to the last: nothing left anywhere.
    for (const RefPtr<Q2DEntity>& entity : kept) stage->RemoveEntity(entity);
    EXPECT_EQ(stage->GetEntities().Size(), 0);
    EXPECT_EQ(server->GetEntities().Size(), 0);
}

// A stage that lets its entities go untold (Close) can be freed: an entity that still
// counts as attached holds no reference to it.
TEST_F(SceneServerTest, AnEntityDoesNotKeepItsStageAlive) {
    RefPtr<Q2D::Q2DStage> stage = server->CreateStage("worldstage");
    const int32_t held = stage->GetRefCount();
    RefPtr<Q2DEntity> a = Picture();
    stage->AttachEntity(a);
    EXPECT_EQ(stage->GetRefCount(), held);
    stage->Close();
    EXPECT_TRUE(a->IsAttached());
    EXPECT_EQ(stage->GetRefCount(), held);
}

// Taken off and attached again with the list's own reference: removed and re-attached as
// by RemoveEntity and AttachEntity, with no reference gained or lost on the way.
TEST_F(SceneServerTest, ATakenEntityComesBackWithTheStagesReference) {
    RefPtr<Q2D::Q2DStage> stage = server->CreateStage("worldstage");
    RefPtr<Q2DEntity> a = Picture();
    RefPtr<Q2DEntity> b = Picture();
    stage->AttachEntity(a);
    stage->AttachEntity(b);
    const int32_t onStage = a->GetRefCount();
    RefPtr<Q2DEntity> taken = stage->TakeEntity(a);
    EXPECT_EQ(taken, a);
    EXPECT_EQ(a->GetRefCount(), onStage - 1);  // the registry let go, the list handed its own
    EXPECT_FALSE(a->IsAttached());
    EXPECT_FALSE(a->GetModel().IsValid());
    EXPECT_FALSE(server->HasEntity(a->GetId()));
    ASSERT_EQ(stage->GetEntities().Size(), 1);
    EXPECT_EQ(stage->GetEntities()[0], b);

    stage->AttachTakenEntity(std::move(taken));
    EXPECT_FALSE(taken.IsValid());
    EXPECT_EQ(a->GetRefCount(), onStage);
    EXPECT_TRUE(a->IsAttached());
    EXPECT_TRUE(a->GetModel().IsValid());
    EXPECT_EQ(server->FindEntity(a->GetId()), a);
    ASSERT_EQ(stage->GetEntities().Size(), 2);
    EXPECT_EQ(stage->GetEntities()[1], a);

    // Not on the stage: told all the same, and nothing is handed back.
    RefPtr<Q2DEntity> loose = Picture();
    loose->OnAttachToStage(stage);
    EXPECT_FALSE(stage->TakeEntity(loose).IsValid());
    EXPECT_FALSE(loose->IsAttached());
    EXPECT_EQ(stage->GetEntities().Size(), 2);
}

// Tells when it is destroyed.
class FlaggedEntity : public Q2DEntity {
public:
    explicit FlaggedEntity(bool* gone) : gone_(gone) {}
    ~FlaggedEntity() override { *gone_ = true; }

private:
    bool* gone_;
};

// Removed through the stage's own list element, outside a pass: the entity lives through
// its removal and goes with the stage's last reference.
TEST_F(SceneServerTest, AnEntityOnlyTheStageHeldGoesWithItsRemoval) {
    RefPtr<Q2D::Q2DStage> stage = server->CreateStage("worldstage");
    bool gone = false;
    stage->AttachEntity(RefPtr<Q2DEntity>(new FlaggedEntity(&gone)));
    stage->AttachEntity(Picture());
    stage->RemoveEntity(stage->GetEntities()[0]);
    EXPECT_TRUE(gone);
    ASSERT_EQ(stage->GetEntities().Size(), 1);
    EXPECT_EQ(server->GetEntities().Size(), 1);
    EXPECT_EQ(server->GetEntities()[0], stage->GetEntities()[0]);
}

// Removes entities from its stage during its update: itself, another one, or closes the
// stage. The test holds no reference to them, so only the stage keeps them alive.
class RemovingEntity : public Q2DEntity {
public:
    enum Action { RemoveSelf, RemoveNext, CloseStage };
    RemovingEntity(Action action, int* updates) : action_(action), updates_(updates) {}
    void Update() override {
        Q2D::Q2DStage* stage = stage_;
        const Array<RefPtr<Q2DEntity>>& all = stage->GetEntities();
        const int32_t self = all.FindIndex(RefPtr<Q2DEntity>(this));
        if (action_ == RemoveSelf) stage->RemoveEntity(all[self]);
        if (action_ == RemoveNext) stage->RemoveEntity(all[self + 1]);
        if (action_ == CloseStage) stage->Close();
        (*updates_)++;  // this entity's own member, read after the removal
        markers_.push_back(id_);
    }

private:
    Action action_;
    int* updates_;
    std::vector<int32_t> markers_;
};

TEST_F(SceneServerTest, EntitiesRemovedDuringTheUpdatePassLiveUntilItEnds) {
    struct Case {
        RemovingEntity::Action action;
        int updates;    // updates of the remover and the last entity (the pass goes by index)
        int remaining;  // entities left on the stage
    };
    for (const Case& c : {Case{RemovingEntity::RemoveSelf, 2, 2}, Case{RemovingEntity::RemoveNext, 2, 2},
                          Case{RemovingEntity::CloseStage, 1, 0}}) {
        SCOPED_TRACE(int(c.action));
        RefPtr<Q2D::Q2DStage> stage = server->CreateStage("worldstage");
        int updates = 0;
        stage->AttachEntity(RefPtr<Q2DEntity>(new RemovingEntity(c.action, &updates)));
        stage->AttachEntity(Picture());
        RefPtr<CountingEntity> last = new CountingEntity;
        stage->AttachEntity(last.Cast<Q2DEntity>());
        stage->UpdateEntities();
        EXPECT_EQ(updates + last->updates, c.updates);
        EXPECT_EQ(stage->GetEntities().Size(), c.remaining);
        stage->UpdateEntities();  // the pass after runs on what is left
        server->RemoveStage(stage);
    }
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

TEST_F(SceneServerTest, NewCornersAndTextureCoordinatesAreDrawnAtTheNextRender) {
    RefPtr<Q2D::Q2DStage> stage = server->CreateStage("worldstage");
    RefPtr<Q2DEntity> picture = Picture();
    stage->AttachEntity(picture);
    server->OnFrame();
    ASSERT_EQ(renderer.elements.size(), 1u);
    // The lower half wiped away, the texture's lower half dropped with it.
    const float4 corners[4] = {float4(0, 0, 0, 7), float4(40, 0, 0, 7), float4(40, 15, 0, 7), float4(0, 15, 0, 7)};
    const float2 uvs[4] = {float2(0, 0), float2(1, 0), float2(1, 0.5f), float2(0, 0.5f)};
    picture->SetCorners(corners);
    picture->SetUVs(uvs);
    EXPECT_EQ(picture->GetModel()->GetCorner(2).w(), 1.0f);
    server->OnFrame();
    ASSERT_EQ(renderer.elements.size(), 2u);
    const SceneTest::RecordingRenderer::Element& e = renderer.elements[1];
    EXPECT_FLOAT_EQ(e.vertices[2].y(), Q2D::Q2DModel::ClipY(15));
    EXPECT_FLOAT_EQ(e.uvs[3].y(), 0.5f);
    // Without a model there is nothing to change.
    RefPtr<Q2DEntity> empty = Q2DEntity::Create();
    empty->SetCorners(corners);
    empty->SetUVs(uvs);
    EXPECT_FALSE(empty->GetModel().IsValid());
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

namespace {

using SceneTest::RecordingRenderer;

// The renderer's answer: finished set, then handled.
void Answer(const RefPtr<Messaging::Message>& query) {
    Messaging::Message* m = query.Get();
    if (m->CheckId(CoreUI::ParticleFinished::Id)) static_cast<CoreUI::ParticleFinished*>(m)->finished = true;
    if (m->CheckId(CoreUI::VideoFinished::Id)) static_cast<CoreUI::VideoFinished*>(m)->finished = true;
    if (m->CheckId(CoreUI::EffectFinished::Id)) static_cast<CoreUI::EffectFinished*>(m)->finished = true;
    query->SetHandled();
}

class SceneEntityKindsTest : public SceneServerTest {};

TEST_F(SceneEntityKindsTest, ParticleRecordMovesAndEnds) {
    RefPtr<Q2D::Q2DStage> stage = server->CreateStage("worldstage");
    RefPtr<Q2D::Q2DParticleEntity> dust = Q2D::Q2DParticleEntity::Create();
    dust->SetEffectName("dust");
    dust->SetTransform(SceneServerTest::At(512, 384, 30.7f));
    stage->AttachEntity(dust.Cast<Q2DEntity>());
    server->OnFrame();
    ASSERT_EQ(renderer.particles.size(), 1u);
    EXPECT_EQ(renderer.particleEffect, "dust/dust");
    EXPECT_EQ(renderer.particleLayer, 30);
    EXPECT_EQ(renderer.particlePosition, float4(0.5f, 0.5f, 0, 1));
    server->OnFrame();  // a repeating effect never asks whether it ended
    EXPECT_TRUE(renderer.queries.empty());
    EXPECT_EQ(renderer.particles.size(), 1u);
    dust->SetTransform(SceneServerTest::At(0, 0, 1));  // moving re-sends the record
    server->OnFrame();
    EXPECT_EQ(renderer.particles.size(), 2u);

    dust->repeat = false;
    server->OnFrame();
    ASSERT_EQ(renderer.queries.size(), 1u);
    ASSERT_TRUE(renderer.queries[0]->CheckId(CoreUI::ParticleFinished::Id));
    server->OnFrame();
    EXPECT_FALSE(dust->IsFinished());  // not answered yet
    Answer(renderer.queries[0]);
    server->OnFrame();
    EXPECT_TRUE(dust->IsFinished());
    EXPECT_FALSE(dust->IsAttached());
    EXPECT_EQ(renderer.queries.size(), 1u);
    EXPECT_EQ(stage->GetEntities().Size(), 1);  // stays in the list, doing nothing
}

// A restart plays the effect anew under its id: the renderer gets the record again with
// the restart flag, and the end of the new play is asked for with a new query.
TEST_F(SceneEntityKindsTest, ARestartedParticleIsSentAgainToStartAnew) {
    RefPtr<Q2D::Q2DStage> stage = server->CreateStage("worldstage");
    RefPtr<Q2D::Q2DParticleEntity> spark = Q2D::Q2DParticleEntity::Create();
    spark->SetEffectName("spark");
    spark->repeat = false;
    spark->SetTransform(SceneServerTest::At(512, 384, 3));
    stage->AttachEntity(spark.Cast<Q2DEntity>());
    server->OnFrame();
    server->OnFrame();
    ASSERT_EQ(renderer.particles.size(), 1u);
    EXPECT_FALSE(renderer.particleRestarts[0]);
    ASSERT_EQ(renderer.queries.size(), 1u);

    spark->SetTransform(SceneServerTest::At(0, 0, 3));
    spark->Restart();
    server->OnFrame();
    ASSERT_EQ(renderer.particles.size(), 2u);
    EXPECT_TRUE(renderer.particleRestarts[1]);
    EXPECT_EQ(renderer.particlePosition, float4(0, 0, 0, 1));
    server->OnFrame();
    ASSERT_EQ(renderer.queries.size(), 2u) << "the new play asks with a query of its own";
    EXPECT_NE(renderer.queries[0], renderer.queries[1]);
    Answer(renderer.queries[0]);  // the earlier play's answer ends nothing
    server->OnFrame();
    EXPECT_FALSE(spark->IsFinished());
    Answer(renderer.queries[1]);
    server->OnFrame();
    EXPECT_TRUE(spark->IsFinished());

    // Off the stage the record is gone: attached again, it is sent as a new one.
    stage->RemoveEntity(spark.Cast<Q2DEntity>());
    spark->Restart();
    stage->AttachEntity(spark.Cast<Q2DEntity>());
    server->OnFrame();
    ASSERT_EQ(renderer.particles.size(), 3u);
    EXPECT_FALSE(renderer.particleRestarts[2]);
    EXPECT_FALSE(spark->IsFinished());
}

// The game's click effect: one entity moved from tile to tile, taken off the stage and put
// back. A removal asks the renderer to drop a record only when one was filed; put back
// in the same frame at another place, the effect is filed once, anew, at the new place.
TEST_F(SceneEntityKindsTest, AnEffectTakenOffAndPutBackIsFiledOnceAtItsNewPlace) {
    RefPtr<Q2D::Q2DStage> stage = server->CreateStage("worldstage");
    RefPtr<Q2D::Q2DParticleEntity> click = Q2D::Q2DParticleEntity::Create();
    click->SetEffectName("click");
    click->SetTransform(SceneServerTest::At(0, 0, 3));
    stage->AttachEntity(click.Cast<Q2DEntity>());
    stage->RemoveEntity(click.Cast<Q2DEntity>());
    EXPECT_TRUE(renderer.removed.empty()) << "no record was filed: nothing to drop";

    stage->AttachEntity(click.Cast<Q2DEntity>());
    server->OnFrame();
    ASSERT_EQ(renderer.particles.size(), 1u);
    stage->RemoveEntity(click.Cast<Q2DEntity>());
    click->SetTransform(SceneServerTest::At(512, 384, 3));
    click->Restart();
    stage->AttachEntity(click.Cast<Q2DEntity>());
    server->OnFrame();
    EXPECT_EQ(renderer.removed, std::vector<int32_t>{renderer.particles[0]});
    ASSERT_EQ(renderer.particles.size(), 2u);
    EXPECT_FALSE(renderer.particleRestarts[1]) << "a new record, not a restart of a dropped one";
    EXPECT_EQ(renderer.particlePosition, float4(0.5f, 0.5f, 0, 1));
    EXPECT_EQ(stage->GetEntities().Size(), 1);
    EXPECT_EQ(server->GetEntities().Size(), 1);
    server->OnFrame();
    EXPECT_EQ(renderer.particles.size(), 2u);

    stage->RemoveEntity(click.Cast<Q2DEntity>());
    EXPECT_EQ(renderer.removed.size(), 2u);
    EXPECT_EQ(click->GetRefCount(), 1) << "the stage and the registry let go";
}

// An effect that comes and goes round after round, among entities that stay and others
// attached after it (so its registry entry is not always the last): registered exactly
// while it is on the stage, its record dropped at each removal and filed anew after each
// attach, and the others found all along. Odd rounds hand the stage's reference back as
// the pair game does, and the round after attaches with it; the others remove with counted
// references.
TEST_F(SceneEntityKindsTest, AnEffectThatComesAndGoesIsRegisteredExactlyWhileOnTheStage) {
    RefPtr<Q2D::Q2DStage> stage = server->CreateStage("worldstage");
    RefPtr<Q2DEntity> kept = Picture();
    stage->AttachEntity(kept);
    RefPtr<Q2D::Q2DParticleEntity> click = Q2D::Q2DParticleEntity::Create();
    click->SetEffectName("click");
    const int32_t id = click->GetId();
    const int32_t heldOff = click->GetRefCount();
    RefPtr<Q2DEntity> offStage;  // the stage's reference while the effect is off it
    std::vector<RefPtr<Q2DEntity>> later;
    for (int round = 0; round < 6; round++) {
        SCOPED_TRACE(round);
        const bool handBack = round % 2 == 1;
        click->SetTransform(SceneServerTest::At(float(100 * round), 0, 3));
        click->Restart();
        if (offStage.IsValid()) {
            stage->AttachTakenEntity(std::move(offStage));
        } else {
            stage->AttachEntity(click.Cast<Q2DEntity>());
        }
        if (round % 3 != 0) {  // attached after the effect: its entry moves on removal
            later.push_back(Q2DEntity::Create());
            stage->AttachEntity(later.back());
        }
        EXPECT_EQ(server->FindEntity(id), click);
        server->OnFrame();
        ASSERT_EQ(renderer.particles.size(), size_t(round + 1));
        EXPECT_FALSE(renderer.particleRestarts.back()) << "a new record each time";
        EXPECT_FLOAT_EQ(renderer.particlePosition.x(), float(100 * round) / 1024.0f);

        if (handBack) {
            offStage = stage->TakeEntity(click.Cast<Q2DEntity>());
            EXPECT_EQ(offStage, click);
        } else {
            stage->RemoveEntity(click.Cast<Q2DEntity>());
        }
        EXPECT_FALSE(click->IsAttached());
        EXPECT_FALSE(server->HasEntity(id));
        EXPECT_EQ(click->GetRefCount(), heldOff + (handBack ? 1 : 0)) << "the registry let go";
        ASSERT_EQ(renderer.removed.size(), size_t(round + 1));
        EXPECT_EQ(renderer.removed.back(), renderer.particles.back());
        server->OnFrame();  // off the stage: neither drawn nor updated
        EXPECT_EQ(renderer.particles.size(), size_t(round + 1));

        EXPECT_EQ(server->FindEntity(kept->GetId()), kept);
        for (const RefPtr<Q2DEntity>& other : later) EXPECT_EQ(server->FindEntity(other->GetId()), other);
        EXPECT_EQ(server->GetEntities().Size(), 1 + int32_t(later.size()));
        EXPECT_EQ(stage->GetEntities().Size(), 1 + int32_t(later.size()));
    }
}

TEST_F(SceneEntityKindsTest, TextMeasuresOnlyWhenDirty) {
    RefPtr<Q2D::Q2DStage> stage = server->CreateStage("worldstage");
    RefPtr<Q2D::Q2DText> text = Q2D::Q2DText::Create();
    text->text = "Hello";
    text->size = float4(200, 40, 0, 1);
    stage->AttachEntity(text.Cast<Q2DEntity>());
    server->OnFrame();
    server->OnFrame();
    EXPECT_EQ(renderer.texts.size(), 1u);
    EXPECT_EQ(renderer.measured, 1);
    EXPECT_EQ(text->measuredExtent, float4(0, 0, 5, 40));
    text->text = "Hi";
    text->dirty = true;
    server->OnFrame();
    EXPECT_EQ(renderer.lastText, "Hi");
    EXPECT_EQ(text->measuredExtent.z(), 2.0f);
}

TEST_F(SceneEntityKindsTest, VideoCornersAndTheOneFinishQuery) {
    RefPtr<Q2D::Q2DStage> stage = server->CreateStage("worldstage");
    RefPtr<Q2D::Q2DVideoEntity> video = Q2D::Q2DVideoEntity::Create();
    video->SetModelName("video:talk.ogv");  // a path, never loaded as a model
    video->width = 320;
    video->height = 240;
    video->looping = false;
    video->SetTransform(SceneServerTest::At(100, 50, 12));
    stage->AttachEntity(video.Cast<Q2DEntity>());
    EXPECT_FALSE(video->GetModel().IsValid());
    server->OnFrame();
    ASSERT_EQ(renderer.videos.size(), 1u);
    EXPECT_EQ(renderer.videoLayer, 12);
    EXPECT_EQ(renderer.videoCorners[1], float4(100, 290, 24, 1));  // z through the transform too
    EXPECT_EQ(renderer.videoCorners[3], float4(420, 50, 24, 1));
    ASSERT_EQ(renderer.queries.size(), 1u);
    // A cell written in place (a turn's step) moves the record too.
    video->TransformCellsInPlace()[12] = 200.0f;
    server->OnFrame();
    EXPECT_EQ(renderer.videoCorners[3], float4(520, 50, 24, 1));
    Answer(renderer.queries[0]);
    server->OnFrame();
    server->OnFrame();
    EXPECT_TRUE(video->finished);
    EXPECT_EQ(renderer.queries.size(), 1u);
}

TEST_F(SceneEntityKindsTest, EffectAsksOnItsFirstUpdateAndLeavesWhenDone) {
    RefPtr<Q2D::Q2DStage> stage = server->CreateStage("worldstage");
    RefPtr<Q2D::Q2DEffect> effect = Q2D::Q2DEffect::Create();
    effect->effectClassName = "PageTurn";
    effect->layer = 2000000;
    stage->AttachEntity(effect.Cast<Q2DEntity>());
    server->OnFrame();  // not dirty: no record, but the query goes out
    EXPECT_TRUE(renderer.effects.empty());
    ASSERT_EQ(renderer.queries.size(), 1u);
    ASSERT_TRUE(renderer.queries[0]->CheckId(CoreUI::EffectFinished::Id));
    Answer(renderer.queries[0]);
    server->OnFrame();
    EXPECT_TRUE(effect->IsFinished());
    EXPECT_FALSE(effect->IsAttached());
    EXPECT_EQ(renderer.removed.back(), effect->GetRecordId());
}

}  // namespace
