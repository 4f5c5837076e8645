// The graphics property: its scene entity, visibility with the container rule and fades,
// render priority and moves, and every animation kind stepped at fixed frame times.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "game/gametimesource.h"
#include "game/messages/q2dgraphicsfeature/animationfinished.h"
#include "game/messages/q2dgraphicsfeature/blend.h"
#include "game/messages/q2dgraphicsfeature/move.h"
#include "game/messages/q2dgraphicsfeature/pridemovexy.h"
#include "game/messages/q2dgraphicsfeature/rotate.h"
#include "game/messages/q2dgraphicsfeature/scale.h"
#include "game/messages/q2dgraphicsfeature/setposition.h"
#include "game/messages/q2dgraphicsfeature/setrenderpriority.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "game/messages/q2dgraphicsfeature/stopanimation.h"
#include "scene2d/q2dgraphicsproperty.h"
#include "scene2d/q2dserver.h"
#include "tests/scene2d/worldfixture.h"
#include "tests/support/consoleenvironment.h"

namespace {

using namespace Q2DGraphicsFeature;
using SceneTest::Recorder;

class GraphicsTest : public SceneTest::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        server = Q2D::Q2DServer::Create();
        server->Open();
        server->CreateStage("worldstage");
        time = GameTimeSource::Create();
        WriteModel("pic", Qmdl::Writer().Quad("pic", 100, 50, "pic"));
    }
    void TearDown() override {
        for (RefPtr<Game::Entity>& e : made) {
            if (e->IsActive()) entityManager->RemoveEntity(e);
        }
        made.clear();
        time = nullptr;
        server->Close();
        server = nullptr;
        WorldFixture::TearDown();
    }

    /// An entity at (x, y, z) showing "pic" (or the given model), with a graphics property
    /// and a recorder of AnimationFinished.
    RefPtr<Game::Entity> Picture(float x = 200, float y = 100, float z = 4, const char* model = "pic",
                                 const char* category = "Item", int opacity = 255) {
        Array<Attr::Attribute> attrs;
        attrs.Append(Attr::Attribute(Attr::Guid, GuidOf(int(made.size()) + 1)));
        attrs.Append(Attr::Attribute(Attr::Transform, At(x, y, z)));
        attrs.Append(Attr::Attribute(Attr::Q2DGraphics, model));
        attrs.Append(Attr::Attribute(Attr::Q2DVisible, true));
        attrs.Append(Attr::Attribute(Attr::Q2DEnabled, false));
        attrs.Append(Attr::Attribute(Attr::BaseOpacity, opacity));
        attrs.Append(Attr::Attribute(Attr::NormalSize, float4(0, 0, 0, 0)));
        graphics = Q2DGraphicsProperty::Create();
        recorder = new Recorder({&AnimationFinished::Id});
        std::vector<RefPtr<Game::Property>> properties = {graphics.Cast<Game::Property>(),
                                                          recorder.Cast<Game::Property>()};
        if (extraProperty.IsValid()) properties.push_back(extraProperty);
        return Make(category, attrs, properties);
    }
    void Send(const RefPtr<Game::Entity>& entity, Messaging::Message* msg) {
        entity->GetDispatcher()->HandleMessage(RefPtr<Messaging::Message>(msg));
    }
    /// One game frame of `dt` seconds through the property's begin-frame step.
    void Frame(double dt) {
        time->UpdateTime(dt, ++frameId);
        graphics->OnBeginFrame();
    }
    int Finished() const { return int(recorder->Heard<AnimationFinished>().size()); }
    matrix44 Drawn() const { return graphics->GetQ2DEntity()->GetTransform(); }
    static Guid NewId() {
        Guid id;
        id.Generate();
        return id;
    }

    RefPtr<Q2D::Q2DServer> server;
    RefPtr<GameTimeSource> time;
    RefPtr<Q2DGraphicsProperty> graphics;
    RefPtr<Recorder> recorder;
    RefPtr<Game::Property> extraProperty;  // attached by Picture when set
    int frameId = 0;
};

// Removes its entity from the world when an animation of it finishes, as a script may.
class RemoveOnFinish : public Game::Property {
public:
    void RegisterAcceptedMessages() override {
        RegisterMessage(AnimationFinished::Id);
        Game::Property::RegisterAcceptedMessages();
    }
    void HandleMessage(const RefPtr<Messaging::Message>&) override {
        RefPtr<Game::Entity> entity = GetEntity();
        if (entity.IsValid() && entity->IsActive()) EntityManager::Instance()->RemoveEntity(entity);
    }
};

TEST_F(GraphicsTest, ActivationCreatesTheSceneEntityFromTheAttributes) {
    RefPtr<Game::Entity> e = Picture(200, 100, 4, "pic", "Item", 128);
    RefPtr<Q2D::Q2DEntity> scene = graphics->GetQ2DEntity();
    ASSERT_TRUE(scene.IsValid());
    EXPECT_TRUE(scene->IsAttached());
    EXPECT_EQ(Drawn().get_position(), float4(200, 100, 4, 1));
    EXPECT_FLOAT_EQ(scene->GetColour().w(), 128.0f / 255.0f);
    EXPECT_EQ(server->GetEntities().Size(), 1);

    Picture(0, 0, 0, "pic", "Item", 255);
    EXPECT_EQ(graphics->GetQ2DEntity()->GetColour().w(), 1.0f);

    entityManager->RemoveEntity(e);
    EXPECT_EQ(server->GetEntities().Size(), 1);
}

TEST_F(GraphicsTest, WithoutAPictureOnlyTheAttributesChange) {
    RefPtr<Game::Entity> e = Picture(10, 20, 3, "");
    EXPECT_FALSE(graphics->GetQ2DEntity().IsValid());
    RefPtr<SetVisibilityMsg> hide = SetVisibilityMsg::Create();
    hide->visible = false;
    hide->faded = true;
    Send(e, hide.Get());
    EXPECT_FALSE(e->GetBool(Attr::Q2DVisible));
    RefPtr<PrideMoveXY> move = PrideMoveXY::Create();
    move->dx = 5;
    move->dy = -5;
    Send(e, move.Get());
    EXPECT_EQ(e->GetMatrix44(Attr::Transform).get_position(), float4(15, 15, 3, 1));
    RefPtr<SetRenderPriority> priority = SetRenderPriority::Create();
    priority->priority = 30;
    Send(e, priority.Get());
    EXPECT_EQ(e->GetMatrix44(Attr::Transform).get_position().z(), 30.0f);
    RefPtr<Blend> blend = Blend::Create();
    blend->time = 0.1f;
    blend->fromValue = 100;
    blend->toValue = 0;
    blend->animationId = NewId();
    Send(e, blend.Get());
    // A blend ends in the pass after the one that passes its time.
    for (int i = 0; i < 7; i++) Frame(0.02);
    EXPECT_EQ(e->GetInt(Attr::BaseOpacity), 0);
    EXPECT_EQ(Finished(), 1);
}

TEST_F(GraphicsTest, VisibilityRules) {
    // A disabled hotspot is never shown, but can be hidden.
    RefPtr<Game::Entity> spot = Picture(0, 0, 1, "pic", "Item");
    spot->SetCategory("HotSpot");
    graphics->ShowAll(false);
    graphics->ShowAll(true);
    EXPECT_FALSE(graphics->GetQ2DEntity()->IsVisible());
    EXPECT_FALSE(spot->GetBool(Attr::Q2DVisible));

    // An item in a hidden container stays hidden; in a shown one it shows at once.
    Array<Attr::Attribute> box;
    box.Append(Attr::Attribute(Attr::Guid, GuidOf(50)));
    box.Append(Attr::Attribute(Attr::Q2DVisible, false));
    RefPtr<Game::Entity> container = Make("Container", box);
    RefPtr<Game::Entity> item = Picture();
    item->SetGuid(Attr::Container, GuidOf(50));
    graphics->ShowAll(false);
    RefPtr<SetVisibilityMsg> show = SetVisibilityMsg::Create();
    show->visible = true;
    show->faded = true;
    Send(item, show.Get());
    EXPECT_FALSE(graphics->GetQ2DEntity()->IsVisible());
    container->SetBool(Attr::Q2DVisible, true);
    Send(item, show.Get());
    EXPECT_TRUE(graphics->GetQ2DEntity()->IsVisible());
    EXPECT_EQ(graphics->GetQ2DEntity()->GetColour().w(), 1.0f);  // no fade
}

TEST_F(GraphicsTest, FadeOutThenFadeInStillEndsHidden) {
    RefPtr<Game::Entity> e = Picture();
    RefPtr<SetVisibilityMsg> hide = SetVisibilityMsg::Create();
    hide->visible = false;
    hide->faded = true;
    Send(e, hide.Get());
    Frame(0.1);
    EXPECT_TRUE(graphics->GetQ2DEntity()->IsVisible());
    EXPECT_NEAR(graphics->GetQ2DEntity()->GetColour().w(), 2.0f / 3.0f, 1e-5);
    RefPtr<SetVisibilityMsg> show = SetVisibilityMsg::Create();
    show->visible = true;
    show->faded = true;
    Send(e, show.Get());
    for (int i = 0; i < 5; i++) Frame(0.1);
    EXPECT_FALSE(graphics->GetQ2DEntity()->IsVisible());
    EXPECT_FALSE(e->GetBool(Attr::Q2DVisible));
    EXPECT_EQ(graphics->GetQ2DEntity()->GetColour(), float4(1, 1, 1, 1));  // colour restored
}

TEST_F(GraphicsTest, RenderPriorityAndMoves) {
    RefPtr<Game::Entity> e = Picture(10, 10, 4);
    RefPtr<SetRenderPriority> priority = SetRenderPriority::Create();
    priority->priority = 4;  // the z it has: nothing happens
    const int32_t before = graphics->GetQ2DEntity()->GetId();
    Send(e, priority.Get());
    priority->priority = 12;
    Send(e, priority.Get());
    EXPECT_EQ(Drawn().get_position().z(), 12.0f);
    EXPECT_EQ(e->GetMatrix44(Attr::Transform).get_position().z(), 12.0f);
    EXPECT_EQ(graphics->GetQ2DEntity()->GetId(), before);
}

TEST_F(GraphicsTest, RotationReachesItsAngleExactlyThenFinishes) {
    RefPtr<Game::Entity> e = Picture(200, 100, 4);
    RefPtr<Rotate> rotate = Rotate::Create();
    rotate->time = 1.0f;
    rotate->angle = 90.0f;
    rotate->relative = true;
    rotate->animationId = NewId();
    Send(e, rotate.Get());
    EXPECT_FALSE(graphics->IsAnimationFinished(rotate->animationId));
    Frame(0.02);
    EXPECT_NEAR(graphics->GetCurrentAngle(), 1.8f, 1e-5);
    // The sum of the frame times reaches the duration after 50 or 51 frames; elapsed is
    // then limited to it, so the angle is exactly 90.
    int frames = 1;
    while (graphics->GetCurrentAngle() != 90.0f && frames < 60) {
        Frame(0.02);
        frames++;
    }
    EXPECT_GE(frames, 50);
    EXPECT_LE(frames, 51);
    EXPECT_EQ(Finished(), 0);
    // Turned about the centre (50, 25) of the 100 by 50 picture, 3.14 for pi.
    const float r = float(90.0 * 3.14 / 180.0);
    EXPECT_NEAR(Drawn().get_position().x(), -50 * std::cos(r) + 25 * std::sin(r) + 200 + 50, 1e-3);
    EXPECT_NEAR(Drawn().get_position().y(), -50 * std::sin(r) - 25 * std::cos(r) + 100 + 25, 1e-3);
    EXPECT_EQ(e->GetMatrix44(Attr::Transform).get_position(), float4(200, 100, 4, 1));  // untouched
    Frame(0.02);
    ASSERT_EQ(Finished(), 1);
    EXPECT_EQ(recorder->Heard<AnimationFinished>()[0]->animationId, rotate->animationId);
    EXPECT_TRUE(graphics->IsAnimationFinished(rotate->animationId));
    EXPECT_TRUE(graphics->IsAnimationFinished(NewId()));
}

TEST_F(GraphicsTest, ATurnFollowsItsTransformRowAndPivotWhenTheyChange) {
    RefPtr<Game::Entity> e = Picture(200, 100, 4);
    RefPtr<Q2DGraphicsProperty> turning = graphics;
    // The drawn matrix is the row's Transform T turned about the pivot: upper rows
    // (a c - b s, a s + b c, z, w), translation (-px c + py s + tx + px, -px s - py c + ty + py).
    auto expectTurned = [&](const matrix44& t, float px, float py) {
        const float r = float(double(turning->GetCurrentAngle()) * 3.14 / 180.0);
        const float c = std::cos(r), s = std::sin(r);
        const float* a = t.data();
        const float* d = turning->GetQ2DEntity()->GetTransform().data();
        for (int row = 0; row < 3; row++) {
            EXPECT_NEAR(d[4 * row], a[4 * row] * c - a[4 * row + 1] * s, 1e-4) << row;
            EXPECT_NEAR(d[4 * row + 1], a[4 * row] * s + a[4 * row + 1] * c, 1e-4) << row;
            EXPECT_EQ(d[4 * row + 2], a[4 * row + 2]) << row;
        }
        EXPECT_NEAR(d[12], -px * c + py * s + a[12] + px, 1e-3);
        EXPECT_NEAR(d[13], -px * s - py * c + a[13] + py, 1e-3);
        EXPECT_EQ(d[14], a[14]);
    };
    RefPtr<Rotate> rotate = Rotate::Create();
    rotate->time = 100.0f;
    rotate->angle = 360.0f;
    rotate->usePivot = true;
    rotate->pivot = float4(10, 20, 0, 1);
    rotate->relative = true;
    rotate->animationId = NewId();
    Send(e, rotate.Get());
    Frame(0.5);
    expectTurned(At(200, 100, 4), 10, 20);

    // The row written while the turn runs (a script moving the picture): the next step
    // turns the new Transform, scale and all.
    matrix44 scaled = At(300, 50, 6);
    scaled.data()[0] = 2.0f;
    scaled.data()[5] = 3.0f;
    e->SetMatrix44(Attr::Transform, scaled);
    Frame(0.05);
    expectTurned(scaled, 10, 20);

    // The table grows (its rows move in memory) and another row of it is written; then the
    // turning entity's row again.
    RefPtr<Game::Entity> other;
    for (int i = 0; i < 40; i++) other = Picture(float(i), float(i), 1);
    graphics = turning;  // Frame steps the turning entity's property
    other->SetMatrix44(Attr::Transform, At(1, 2, 3));
    Frame(0.05);
    expectTurned(scaled, 10, 20);
    e->SetMatrix44(Attr::Transform, At(-40, 70, 5));
    Frame(0.05);
    expectTurned(At(-40, 70, 5), 10, 20);

    // The picture's matrix set whole from elsewhere while the turn runs (depth and all):
    // the next step turns the row's Transform again.
    turning->GetQ2DEntity()->SetTransform(At(5, 5, 9));
    Frame(0.05);
    expectTurned(At(-40, 70, 5), 10, 20);

    // A new turn about another pivot.
    RefPtr<Rotate> next = Rotate::Create();
    next->time = 100.0f;
    next->angle = 360.0f;
    next->usePivot = true;
    next->pivot = float4(-30, 5, 0, 1);
    next->relative = true;
    next->animationId = NewId();
    rotate->elapsed = 1000.0f;  // the first turn ends where it stands
    Send(e, rotate.Get());
    Send(e, next.Get());
    Frame(0.05);
    expectTurned(At(-40, 70, 5), -30, 5);
    EXPECT_EQ(turning->GetNumAnimations(), 1);
}

TEST_F(GraphicsTest, ATurnsCellsAreItsFormulaToTheBit) {
    // Every turned cell of a general Transform, each frame of a whole turn, against the
    // formula worked cell by cell: upper rows (a c - b s, a s + b c), translation
    // (-px c + py s + tx + px, -px s - py c + ty + py). The pivot moves during the turn to
    // +0 and then to -0: with the translation at -0 and the angle between 90 and 180
    // degrees, d[12] is -0 only when the -0 pivot is the one used.
    matrix44 t = At(-0.0f, -0.0f, 4);
    const float upper[6] = {0.8f, 0.6f, -1.2f, 0.5f, 0.3f, -0.7f};
    for (int row = 0; row < 3; row++) {
        t.data()[4 * row] = upper[2 * row];
        t.data()[4 * row + 1] = upper[2 * row + 1];
    }
    RefPtr<Game::Entity> e = Picture();
    e->SetMatrix44(Attr::Transform, t);
    RefPtr<Rotate> rotate = Rotate::Create();
    rotate->time = 1.0f;
    rotate->angle = 360.0f;
    rotate->usePivot = true;
    rotate->relative = true;
    rotate->animationId = NewId();
    Send(e, rotate.Get());
    const float pivots[3][2] = {{10.5f, -3.25f}, {0.0f, 0.0f}, {-0.0f, -0.0f}};
    bool sawNegativeZero = false;
    for (int frame = 0; frame < 19; frame++) {
        const float* pivot = pivots[frame < 4 ? 0 : frame < 6 ? 1 : 2];
        rotate->pivot = float4(pivot[0], pivot[1], 0, 1);
        Frame(0.05);
        const float r = graphics->GetCurrentAngle() * float(3.14 / 180.0);
        const float c = std::cos(r), s = std::sin(r);
        const float px = pivot[0], py = pivot[1];
        const float* a = t.data();
        const float expected[8] = {a[0] * c - a[1] * s, a[0] * s + a[1] * c, a[4] * c - a[5] * s,
                                   a[4] * s + a[5] * c, a[8] * c - a[9] * s, a[8] * s + a[9] * c,
                                   -px * c + py * s + a[12] + px, -px * s - py * c + a[13] + py};
        const int cells[8] = {0, 1, 4, 5, 8, 9, 12, 13};
        const float* d = graphics->GetQ2DEntity()->GetTransform().data();
        for (int i = 0; i < 8; i++) {
            EXPECT_EQ(std::bit_cast<uint32_t>(d[cells[i]]), std::bit_cast<uint32_t>(expected[i]))
                << "frame " << frame << ", cell " << cells[i] << ": " << d[cells[i]] << " against " << expected[i];
        }
        sawNegativeZero |= std::bit_cast<uint32_t>(expected[6]) == std::bit_cast<uint32_t>(-0.0f);
    }
    EXPECT_TRUE(sawNegativeZero);  // the case the -0 pivot is there for was met
}

TEST_F(GraphicsTest, AnEntityRemovedWhenItsAnimationFinishesEndsTheFrameCleanly) {
    // The frame step walks its one animation through a plain pointer; here the finish
    // removes the entity (and clears the property's table) inside that step.
    extraProperty = new RemoveOnFinish;
    RefPtr<Game::Entity> e = Picture(200, 100, 4);
    RefPtr<Rotate> rotate = Rotate::Create();
    rotate->time = 0.05f;
    rotate->angle = 90.0f;
    rotate->animationId = NewId();
    Send(e, rotate.Get());
    rotate = nullptr;  // the property's table holds the only reference
    for (int frame = 0; frame < 5 && e->IsActive(); frame++) {
        time->UpdateTime(0.02, ++frameId);
        e->OnBeginFrame();
    }
    EXPECT_FALSE(e->IsActive());
    EXPECT_EQ(Finished(), 1);
    EXPECT_EQ(graphics->GetNumAnimations(), 0);
    EXPECT_NEAR(graphics->GetCurrentAngle(), 90.0f, 1e-4);
}

TEST_F(GraphicsTest, LongFramesAreCappedExceptForTheWobble) {
    RefPtr<Game::Entity> e = Picture();
    RefPtr<Rotate> rotate = Rotate::Create();
    rotate->time = 1.0f;
    rotate->angle = 100.0f;
    rotate->animationId = NewId();
    RefPtr<Blend> blend = Blend::Create();
    blend->time = 1.0f;
    blend->fromValue = 100;
    blend->toValue = 0;
    blend->animationId = NewId();
    RefPtr<SetPosition> position = SetPosition::Create();
    position->start = float2(0, 0);
    position->end = float2(100, 0);
    position->time = 1.0f;
    position->animationId = NewId();
    RefPtr<Move> wobble = Move::Create();
    wobble->time = 4.0f;
    wobble->animationId = NewId();
    for (Messaging::Message* m :
         {(Messaging::Message*)rotate.Get(), (Messaging::Message*)blend.Get(), (Messaging::Message*)position.Get(),
          (Messaging::Message*)wobble.Get()}) {
        Send(e, m);
    }
    Frame(0.5);
    EXPECT_FLOAT_EQ(rotate->elapsed, 0.01f);
    EXPECT_FLOAT_EQ(blend->elapsed, 0.01f);
    EXPECT_FLOAT_EQ(position->elapsed, 0.01f);
    EXPECT_FLOAT_EQ(wobble->elapsed, 0.5f);
    EXPECT_FLOAT_EQ(graphics->GetCurrentAngle(), 1.0f);
    // A paused game time moves nothing.
    time->Pause();
    Frame(0.02);
    EXPECT_FLOAT_EQ(rotate->elapsed, 0.01f);
    time->Continue();
}

TEST_F(GraphicsTest, RotationWaitsForTheOtherAnimationsThenJumps) {
    RefPtr<Game::Entity> e = Picture(0, 0, 1);
    RefPtr<Rotate> rotate = Rotate::Create();
    rotate->time = 1.0f;
    rotate->angle = 90.0f;
    rotate->animationId = NewId();
    RefPtr<Blend> blend = Blend::Create();
    blend->time = 0.1f;
    blend->fromValue = 100;
    blend->toValue = 50;
    blend->animationId = NewId();
    Send(e, rotate.Get());
    Send(e, blend.Get());
    for (int i = 0; i < 6; i++) Frame(0.02);
    EXPECT_EQ(Drawn(), At(0, 0, 1));
    Frame(0.02);  // the blend ends in the seventh pass
    EXPECT_EQ(Finished(), 1);
    Frame(0.02);
    EXPECT_NEAR(graphics->GetCurrentAngle(), 90.0f * 0.16f, 1e-3);
    EXPECT_NE(Drawn(), At(0, 0, 1));
}

TEST_F(GraphicsTest, BlendFromTheCurrentOpacity) {
    RefPtr<Game::Entity> e = Picture();
    RefPtr<Blend> blend = Blend::Create();
    blend->time = 0.3f;
    blend->fromValue = -1;
    blend->toValue = 0;
    blend->animationId = NewId();
    Send(e, blend.Get());
    for (int i = 0; i < 15; i++) Frame(0.02);
    EXPECT_EQ(blend->fromValue, 100.0f);
    EXPECT_NEAR(graphics->GetQ2DEntity()->GetColour().w(), 0.0f, 1e-5);
    EXPECT_EQ(e->GetInt(Attr::BaseOpacity), 0);
    Frame(0.02);  // one more step may pass the end a little
    EXPECT_LE(graphics->GetQ2DEntity()->GetColour().w(), 0.0f);
    Frame(0.02);
    EXPECT_EQ(Finished(), 1);
}

TEST_F(GraphicsTest, PivotCarriesOverToARelativeRotation) {
    RefPtr<Game::Entity> e = Picture(0, 0, 1);
    RefPtr<Rotate> first = Rotate::Create();
    first->time = 0.1f;
    first->angle = 30.0f;
    first->usePivot = true;
    first->pivot = float4(10, 10, 0, 1);
    first->animationId = NewId();
    Send(e, first.Get());
    for (int i = 0; i < 6; i++) Frame(0.02);
    EXPECT_FLOAT_EQ(graphics->GetCurrentAngle(), 30.0f);

    RefPtr<Rotate> relative = Rotate::Create();
    relative->time = 0.1f;
    relative->angle = 30.0f;
    relative->relative = true;
    relative->animationId = NewId();
    Send(e, relative.Get());
    EXPECT_EQ(relative->startAngle, 30.0f);
    for (int i = 0; i < 5; i++) Frame(0.02);
    EXPECT_FLOAT_EQ(graphics->GetCurrentAngle(), 60.0f);
    const float r = float(60.0 * 3.14 / 180.0);
    EXPECT_NEAR(Drawn().get_position().x(), -10 * std::cos(r) + 10 * std::sin(r) + 10, 1e-4);

    RefPtr<Rotate> fresh = Rotate::Create();
    fresh->time = 0.1f;
    fresh->angle = 30.0f;
    fresh->animationId = NewId();
    Send(e, fresh.Get());
    EXPECT_EQ(fresh->startAngle, 0.0f);
    for (int i = 0; i < 5; i++) Frame(0.02);
    const float r2 = float(30.0 * 3.14 / 180.0);
    EXPECT_NEAR(Drawn().get_position().x(), -50 * std::cos(r2) + 25 * std::sin(r2) + 50, 1e-4);
}

TEST_F(GraphicsTest, WobbleEndsAtItsLastOffset) {
    RefPtr<Game::Entity> e = Picture(100, 100, 2);
    RefPtr<Move> wobble = Move::Create();
    wobble->time = 4.0f;
    wobble->offsetX = -30;
    wobble->animationId = NewId();
    Send(e, wobble.Get());
    for (int i = 0; i < 8; i++) Frame(0.5);
    EXPECT_NEAR(wobble->offsetX, -0.13f, 0.01f);
    EXPECT_NEAR(wobble->offsetY, 7.52f, 0.01f);
    EXPECT_NEAR(Drawn().get_position().x(), 100 + wobble->offsetX, 1e-4);
    EXPECT_EQ(Finished(), 0);
    Frame(0.5);
    EXPECT_EQ(Finished(), 1);
}

TEST_F(GraphicsTest, StraightAndCurvedMoves) {
    RefPtr<Game::Entity> e = Picture(0, 0, 6);
    RefPtr<SetPosition> line = SetPosition::Create();
    line->start = float2(100, 100);
    line->end = float2(300, 200);
    line->time = 1.0f;
    line->animationId = NewId();
    Send(e, line.Get());
    for (int i = 0; i < 5; i++) Frame(0.1);
    EXPECT_NEAR(Drawn().get_position().x(), 200, 1e-3);
    EXPECT_NEAR(Drawn().get_position().y(), 150, 1e-3);
    EXPECT_EQ(Drawn().get_position().z(), 6.0f);
    EXPECT_EQ(e->GetMatrix44(Attr::Transform), Drawn());  // stored too
    graphics->OnSave();  // the saved world has the end position
    EXPECT_EQ(e->GetMatrix44(Attr::Transform).get_position(), float4(300, 200, 6, 1));
    while (!graphics->IsAnimationFinished(line->animationId)) Frame(0.1);
    EXPECT_EQ(Drawn().get_position(), float4(300, 200, 6, 1));

    RefPtr<SetPosition> curve = SetPosition::Create();
    curve->start = float2(100, 100);
    curve->end = float2(500, 100);
    curve->time = 1.0f;
    curve->isCurve = true;
    curve->animationId = NewId();
    Send(e, curve.Get());
    for (int i = 0; i < 5; i++) Frame(0.1);
    // P1 = (0, 20), P2 = (300, 100): at t = 0.5 the centre is at (187.5, 70).
    EXPECT_NEAR(Drawn().get_position().x(), 187.5f, 0.01f);
    EXPECT_NEAR(Drawn().get_position().y(), 70.0f, 0.01f);
}

TEST_F(GraphicsTest, ScaleAndStopRequests) {
    RefPtr<Game::Entity> e = Picture();
    RefPtr<Blend> blend = Blend::Create();
    blend->time = 10.0f;
    blend->fromValue = 100;
    blend->toValue = 0;
    blend->animationId = NewId();
    Send(e, blend.Get());
    RefPtr<StopAnimation> keep = StopAnimation::Create();
    keep->animationId = NewId();
    Send(e, keep.Get());
    RefPtr<Scale> scale = Scale::Create();
    scale->animationId = NewId();
    Send(e, scale.Get());
    Frame(0.02);
    EXPECT_EQ(graphics->GetNumAnimations(), 1);  // the blend runs on
    ASSERT_EQ(Finished(), 1);
    EXPECT_EQ(recorder->Heard<AnimationFinished>()[0]->animationId, scale->animationId);

    RefPtr<StopAnimation> stop = StopAnimation::Create();
    stop->animationId = NewId();
    stop->stopBlend = true;
    Send(e, stop.Get());
    Frame(0.02);
    EXPECT_EQ(graphics->GetNumAnimations(), 0);
    ASSERT_EQ(Finished(), 2);
    EXPECT_EQ(recorder->Heard<AnimationFinished>()[1]->animationId, blend->animationId);
}

}  // namespace
