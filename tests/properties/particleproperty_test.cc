// The particle property: the effect named by PTC, one-shot effects that hide their entity,
// what saving keeps, path movements at fixed frame times, links with and without a turn,
// shifts and the emitter position mode.
#include <gtest/gtest.h>

#include "coreui/render/messages/particlefinished.h"
#include "game/messages/basegamefeature/updatetransform.h"
#include "game/messages/q2dgamefeature/setemitterpositionmode.h"
#include "game/messages/q2dgraphicsfeature/pridemovexy.h"
#include "game/messages/q2dgraphicsfeature/rotate.h"
#include "properties/q2dparticleproperty.h"
#include "scene2d/q2dgraphicsproperty.h"
#include "script/actions/setposition.h"
#include "tests/properties/propertyworld.h"
#include "tests/support/consoleenvironment.h"

namespace {

using Q2DGameFeature::Q2DParticleProperty;
using Q2DGraphicsFeature::SetVisibilityMsg;
using SceneTest::Recorder;

// Each test builds its entities through Emitter and Anchor. The fields below always refer to the
// emitter made most recently, so a test that makes several emitters checks only the last one.
class ParticlePropertyTest : public PropertyTest::PropertyWorld {
protected:
    // Emitter's inputs. The defaults give a visible, repeating "fx/sparkle.ptc" effect at (300,
    // 200, 5) with no link and position mode off.
    struct Effect {
        const char* ptc = "fx/sparkle.ptc";
        bool repeat = true;
        bool visible = true;
        bool positionMode = false;
        float x = 300, y = 200, z = 5;
        int link = 0;  // Guid number of the linked entity, 0 for none
    };

    /// A particle entity (category "Particle") with its property and a recorder of the
    /// visibility messages it hears.
    RefPtr<Game::Entity> Emitter(const Effect& e) {
        Array<Attr::Attribute> attrs;
        // Emitter Guids start at 100 plus made.size(), which keeps them clear of the anchor Guids
        // the tests pick (7, 8 and the missing 99).
        attrs.Append(Attr::Attribute(Attr::Guid, GuidOf(100 + int(made.size()))));
        attrs.Append(Attr::Attribute(Attr::Transform, At(e.x, e.y, e.z)));
        attrs.Append(Attr::Attribute(Attr::PTC, e.ptc));
        attrs.Append(Attr::Attribute(Attr::Repeat, e.repeat));
        attrs.Append(Attr::Attribute(Attr::EmitterPositionMode, e.positionMode));
        attrs.Append(Attr::Attribute(Attr::Q2DVisible, e.visible));
        // A link of 0 becomes an empty Guid(), so the property sees no link at all.
        attrs.Append(Attr::Attribute(Attr::Link, e.link ? GuidOf(e.link) : Guid()));
        // Each call replaces the fixture's property and recorder. Earlier emitters stay in the
        // world, but the test loses its handles to their properties.
        property = Q2DParticleProperty::Create();
        recorder = new Recorder({&SetVisibilityMsg::Id});
        return Make("Particle", attrs, {property.Cast<Game::Property>(), recorder.Cast<Game::Property>()});
    }
    /// An entity to link to: Guid n at (x, y, z), with a graphics property (no picture) when
    /// `withGraphics`.
    RefPtr<Game::Entity> Anchor(int n, float x, float y, float z, bool withGraphics) {
        Array<Attr::Attribute> attrs;
        attrs.Append(Attr::Attribute(Attr::Guid, GuidOf(n)));
        attrs.Append(Attr::Attribute(Attr::Transform, At(x, y, z)));
        // An empty Q2DGraphics value gives the anchor no picture; only its Transform and, when
        // withGraphics is set, its turn angle matter.
        attrs.Append(Attr::Attribute(Attr::Q2DGraphics, ""));
        attrs.Append(Attr::Attribute(Attr::Q2DVisible, true));
        std::vector<RefPtr<Game::Property>> properties;
        if (withGraphics) {
            anchorGraphics = Q2DGraphicsFeature::Q2DGraphicsProperty::Create();
            properties.push_back(anchorGraphics.Cast<Game::Property>());
        }
        return Make("Item", attrs, properties);
    }
    // For a straight path the start and end are offsets added to the Transform, as the
    // straight-path test shows. Curved points are checked as given. The time is in seconds.
    RefPtr<Actions::SetPosition> Path(float sx, float sy, float ex, float ey, float seconds, bool curve = false) {
        RefPtr<Actions::SetPosition> move = Actions::SetPosition::Create();
        move->startx = sx;
        move->starty = sy;
        move->endx = ex;
        move->endy = ey;
        move->time = seconds;
        move->isCurve = curve;
        return move;
    }
    // This dereferences GetParticle() without a check, so call it only while the property holds a
    // particle.
    float4 Drawn() const { return property->GetParticle()->GetTransform().get_position(); }
    /// Answers the renderer's end query of the effect: it has ended.
    void ReportEnd() {
        // This must follow a Frame in which the scene queried the renderer. It answers only the
        // newest query and marks it handled, so the scene reads finished = true.
        ASSERT_FALSE(renderer.queries.empty());
        RefPtr<Messaging::Message> query = renderer.queries.back();
        ASSERT_TRUE(query->CheckId(CoreUI::ParticleFinished::Id));
        query.Cast<CoreUI::ParticleFinished>()->finished = true;
        query->SetHandled();
    }

    RefPtr<Q2DParticleProperty> property;
    RefPtr<Recorder> recorder;
    RefPtr<Q2DGraphicsFeature::Q2DGraphicsProperty> anchorGraphics;
};

TEST_F(ParticlePropertyTest, EffectNameIsTheFileNameWithoutFolderAndExtension) {
    const struct {
        const char* ptc;
        const char* name;
    } cases[] = {
        {"fx/sparkle.ptc", "sparkle"}, {"fx\\smoke.ptc", "smoke"}, {"pak:dust_motes.mpt", "dust_motes"},
        {"a.b/glow.x.ptc", "glow.x"},  {"sparkle", "sparkle"},     {"", ""},
    };
    // Folders before the last '/', '\\' or ':' and only the last extension are dropped. For
    // example, "a.b/glow.x.ptc" gives "glow.x". A name with neither part is kept whole, and ""
    // stays "".
    for (const auto& c : cases) EXPECT_EQ(Q2DParticleProperty::EffectNameOf(c.ptc), String(c.name)) << c.ptc;
}

TEST_F(ParticlePropertyTest, ActivationStartsTheNamedEffectAtTheTransform) {
    Effect e;
    e.repeat = false;
    e.positionMode = true;
    Emitter(e);
    const RefPtr<Q2D::Q2DParticleEntity>& particle = property->GetParticle();
    ASSERT_TRUE(particle.IsValid());
    EXPECT_TRUE(particle->IsAttached());
    // The base name of "fx/sparkle.ptc" is used as both folder and file of the effect name.
    EXPECT_EQ(particle->GetEffectName(), String("sparkle/sparkle"));
    EXPECT_FALSE(particle->repeat);
    EXPECT_TRUE(particle->positionMode);
    EXPECT_EQ(Drawn(), float4(300, 200, 5, 1));
    Frame();
    ASSERT_EQ(renderer.particles.size(), 1u);
    EXPECT_EQ(renderer.particleEffect, "sparkle/sparkle");
    // The Transform's z (5) becomes the render layer, and the renderer gets x scaled by 1/1024.
    EXPECT_EQ(renderer.particleLayer, 5);
    EXPECT_FLOAT_EQ(renderer.particlePosition.x(), 300.0f / 1024.0f);

    // Hidden at activation, or without an effect file: nothing is shown.
    e.visible = false;
    // This emitter is hidden at activation, so no particle is created, and the next emitter has an
    // empty PTC.
    Emitter(e);
    EXPECT_FALSE(property->GetParticle().IsValid());
    e.visible = true;
    e.ptc = "";
    RefPtr<Game::Entity> empty = Emitter(e);
    EXPECT_FALSE(property->GetParticle().IsValid());
    Show(empty, true);
    EXPECT_FALSE(property->GetParticle().IsValid());
    EXPECT_TRUE(empty->GetBool(Attr::Q2DVisible));
    EXPECT_EQ(StageEntities().Size(), 1);
}

TEST_F(ParticlePropertyTest, ShowRestartsTheEffectAndHideRemovesIt) {
    Effect e;
    e.visible = false;
    RefPtr<Game::Entity> entity = Emitter(e);
    Show(entity, true);
    RefPtr<Q2D::Q2DParticleEntity> first = property->GetParticle();
    ASSERT_TRUE(first.IsValid());
    EXPECT_TRUE(entity->GetBool(Attr::Q2DVisible));
    // Showing again replaces the particle: the old one is detached and the stage count stays at 1
    // instead of growing.
    Show(entity, true);
    ASSERT_TRUE(property->GetParticle().IsValid());
    EXPECT_NE(property->GetParticle(), first);
    EXPECT_FALSE(first->IsAttached());
    EXPECT_EQ(StageEntities().Size(), 1);
    Show(entity, false);
    EXPECT_FALSE(property->GetParticle().IsValid());
    EXPECT_FALSE(entity->GetBool(Attr::Q2DVisible));
    EXPECT_EQ(StageEntities().Size(), 0);
}

TEST_F(ParticlePropertyTest, OneShotEffectHidesItsEntityInTheFrameAfterItsEnd) {
    Effect e;
    e.repeat = false;
    RefPtr<Game::Entity> entity = Emitter(e);
    // The end takes four frames to reach the entity: draw, query, the scene marking the effect
    // finished, then the property reacting.
    Frame();  // drawn
    Frame();  // asks the renderer for its end
    ReportEnd();
    Frame();  // the scene sees the end: the effect leaves the screen
    // After the third frame the particle is finished but still held, and the entity is still
    // marked visible.
    ASSERT_TRUE(property->GetParticle().IsValid());
    EXPECT_TRUE(property->GetParticle()->IsFinished());
    EXPECT_TRUE(entity->GetBool(Attr::Q2DVisible));
    Frame();  // the property sees it
    EXPECT_FALSE(property->GetParticle().IsValid());
    EXPECT_FALSE(entity->GetBool(Attr::Q2DVisible));
    // Hiding goes out as exactly one SetVisibilityMsg with no fade, addressed by the entity's own
    // Guid.
    const auto heard = recorder->Heard<SetVisibilityMsg>();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_FALSE(heard[0]->visible);
    EXPECT_FALSE(heard[0]->faded);
    EXPECT_EQ(heard[0]->guid, entity->GetGuid(Attr::Guid));
    // The ended effect is gone from the stage's list as well.
    EXPECT_EQ(StageEntities().Size(), 0);
}

TEST_F(ParticlePropertyTest, SavingKeepsOnlyWhatActivationWillStartAgain) {
    const struct {
        bool repeat;
        bool visibleAtActivation;
        bool visibleAfterSave;
    } cases[] = {
        {false, false, false},  // a one-shot effect a script started is not started again
        {false, true, true},    // one that activation started keeps its Q2DVisible
        {true, false, true},    // a repeating effect a script started comes back
    };
    // Each case is shown by a script, then moved halfway along (0,0)→(100,50), then saved. Whether
    // Q2DVisible survives depends on repeat and on whether activation itself started the effect.
    for (const auto& c : cases) {
        Effect e;
        e.repeat = c.repeat;
        e.visible = c.visibleAtActivation;
        RefPtr<Game::Entity> entity = Emitter(e);
        Show(entity, true);
        RefPtr<Actions::SetPosition> move = Path(0, 0, 100, 50, 1.0f);
        Send(entity, move);
        // Half of the 1 s path gives offset (50, 25), so the effect is drawn at (350, 225). A path
        // movement draws at z = 5 + 100 = 105.
        Frame(0.5);
        entity->OnSave();
        // Saving drops the particle in every case, whatever Q2DVisible ends up as.
        EXPECT_FALSE(property->GetParticle().IsValid());
        EXPECT_EQ(entity->GetBool(Attr::Q2DVisible), c.visibleAfterSave) << c.repeat << c.visibleAtActivation;
        // The effect's place at the save is the entity's Transform.
        EXPECT_EQ(entity->GetMatrix44(Attr::Transform).get_position(), float4(350, 225, 105, 1));
    }
    // All three saved emitters have left the stage.
    EXPECT_EQ(StageEntities().Size(), 0);
}

TEST_F(ParticlePropertyTest, StraightPathMovesRelativeToTheTransformWithUncappedFrameTimes) {
    RefPtr<Game::Entity> entity = Emitter(Effect());
    RefPtr<Actions::SetPosition> move = Path(0, 0, 100, 0, 2.0f);
    Send(entity, move);
    const struct {
        double dt;
        float x;
    } steps[] = {{0.3, 315}, {0.7, 350}, {0.5, 375}, {1.0, 400}};
    for (const auto& s : steps) {
        Frame(s.dt);
        EXPECT_EQ(Drawn(), float4(s.x, 200, 105, 1)) << s.dt;
    }
    // Elapsed stops at the path time, so the extra 0.5 s frame changes nothing.
    EXPECT_FLOAT_EQ(move->elapsed, 2.0f);
    Frame(0.5);
    EXPECT_EQ(Drawn(), float4(400, 200, 105, 1));
    // A path moves only the drawn effect; the Transform keeps its activation place.
    EXPECT_EQ(entity->GetMatrix44(Attr::Transform).get_position(), float4(300, 200, 5, 1));

    // The script hands the same action again: it runs from its start once more.
    Send(entity, move);
    Frame(1.0);
    EXPECT_EQ(Drawn(), float4(350, 200, 105, 1));

    // No time at all: the effect goes to the end in one step.
    Send(entity, Path(0, 0, 40, -20, 0.0f));
    Frame(0.02);
    EXPECT_EQ(Drawn(), float4(340, 180, 105, 1));
    Frame(0.02);
    EXPECT_EQ(Drawn(), float4(340, 180, 105, 1));
}

TEST_F(ParticlePropertyTest, CurvedPathFollowsTheBezierWithDefaultOrGivenControlPoints) {
    RefPtr<Game::Entity> entity = Emitter(Effect());
    // Default control points for (100, 100) to (300, 100): (50, 20) and (200, 100).
    Send(entity, Path(100, 100, 300, 100, 1.0f, true));
    // At t = 0.5 the cubic weights are 1/8, 3/8, 3/8 and 1/8. So x = 12.5 + 18.75 + 75 + 37.5 =
    // 143.75 and y = 12.5 + 7.5 + 37.5 + 12.5 = 70. The Transform's (300, 200) is not added.
    Frame(0.5);
    EXPECT_FLOAT_EQ(Drawn().x(), 143.75f);
    EXPECT_FLOAT_EQ(Drawn().y(), 70.0f);
    EXPECT_FLOAT_EQ(Drawn().z(), 105.0f);
    Frame(0.5);
    EXPECT_EQ(Drawn(), float4(300, 100, 105, 1));

    // With control points (0,100) and (100,100) at t = 0.5: x = 0.375·100 + 0.125·100 = 50 and y =
    // 0.375·100 + 0.375·100 = 75.
    RefPtr<Actions::SetPosition> given = Path(0, 0, 100, 0, 1.0f, true);
    given->curveP1X = 0;
    given->curveP1Y = 100;
    given->curveP2X = 100;
    given->curveP2Y = 100;
    Send(entity, given);
    Frame(0.5);
    EXPECT_FLOAT_EQ(Drawn().x(), 50.0f);
    EXPECT_FLOAT_EQ(Drawn().y(), 75.0f);
}

TEST_F(ParticlePropertyTest, LinkedEffectFollowsTheLinkedEntityAndItsTurn) {
    // The anchor sits at (100, 100, 9) and the emitter 10 units to its right, so the offset is
    // (10, 0).
    RefPtr<Game::Entity> anchor = Anchor(7, 100, 100, 9, true);
    Effect e;
    e.x = 110;
    e.y = 100;
    e.link = 7;
    RefPtr<Game::Entity> entity = Emitter(e);
    RefPtr<Q2DGraphicsFeature::Rotate> turn = Q2DGraphicsFeature::Rotate::Create();
    turn->time = 0.1f;
    turn->angle = 90;
    turn->animationId.Generate();
    Send(anchor, turn);
    Frame(0.1);  // the anchor's turn reaches 90 degrees; the link is resolved and followed
    EXPECT_FLOAT_EQ(anchorGraphics->GetCurrentAngle(), 90.0f);
    EXPECT_EQ(property->GetLinkedEntity(), anchor);
    // The 90° turn takes the offset (10, 0) to (0, −10), which draws the effect at (100, 90). The
    // z comes from the anchor (9), not the emitter.
    Frame(0.1);
    EXPECT_FLOAT_EQ(Drawn().x(), 100.0f);
    EXPECT_FLOAT_EQ(Drawn().y(), 90.0f);
    EXPECT_FLOAT_EQ(Drawn().z(), 9.0f);
    // A path movement is not stepped while the link holds; Transform is not written.
    Send(entity, Path(0, 0, 100, 0, 1.0f));
    Frame(0.5);
    EXPECT_FLOAT_EQ(Drawn().x(), 100.0f);
    EXPECT_EQ(entity->GetMatrix44(Attr::Transform).get_position(), float4(110, 100, 5, 1));
}

TEST_F(ParticlePropertyTest, LinkWithoutTurnKeepsTheOffsetAndAShownEffectStartsThere) {
    // With no graphics property the anchor has no turn, so only the offset (30, −10) is kept.
    RefPtr<Game::Entity> anchor = Anchor(8, 100, 100, 9, false);
    Effect e;
    e.x = 130;
    e.y = 90;
    e.link = 8;
    e.visible = false;
    RefPtr<Game::Entity> entity = Emitter(e);
    Frame();
    EXPECT_EQ(property->GetLinkedEntity(), anchor);
    anchor->SetMatrix44(Attr::Transform, At(400, 300, 2));
    // The particle created by Show starts at the anchor's new place plus the offset: (400+30,
    // 300−10), with the anchor's z of 2.
    Show(entity, true);
    EXPECT_EQ(Drawn(), float4(430, 290, 2, 1));

    // A link to nobody is looked up once and leaves the effect where it is.
    e.link = 99;
    e.visible = true;
    Emitter(e);
    Frame();
    EXPECT_FALSE(property->GetLinkedEntity().IsValid());
    EXPECT_EQ(Drawn(), float4(130, 90, 5, 1));
}

TEST_F(ParticlePropertyTest, ShiftsAndTransformUpdatesMoveTheEffect) {
    RefPtr<Game::Entity> entity = Emitter(Effect());
    RefPtr<Q2DGraphicsFeature::PrideMoveXY> shift = Q2DGraphicsFeature::PrideMoveXY::Create();
    shift->dx = 12;
    shift->dy = -8;
    // The shift applies at once, with no Frame. It adds (12, −8) to both the Transform and the
    // drawn effect.
    Send(entity, shift);
    EXPECT_EQ(entity->GetMatrix44(Attr::Transform).get_position(), float4(312, 192, 5, 1));
    EXPECT_EQ(Drawn(), float4(312, 192, 5, 1));
    RefPtr<BaseGameFeature::UpdateTransform> update = BaseGameFeature::UpdateTransform::Create();
    update->SetMatrix(At(20, 30, 40));
    // UpdateTransform replaces the whole position of both, taking z from the new matrix too.
    Send(entity, update);
    EXPECT_EQ(Drawn(), float4(20, 30, 40, 1));
    EXPECT_EQ(entity->GetMatrix44(Attr::Transform).get_position(), float4(20, 30, 40, 1));
}

TEST_F(ParticlePropertyTest, EmitterPositionModeChangesOnlyARunningEffect) {
    Effect e;
    e.visible = false;
    RefPtr<Game::Entity> entity = Emitter(e);
    RefPtr<Q2DGameFeature::SetEmitterPositionMode> mode = Q2DGameFeature::SetEmitterPositionMode::Create();
    mode->positionMode = true;
    // While hidden there is no particle, so this message is not stored for later: the effect
    // started by Show below keeps position mode off.
    Send(entity, mode);
    Show(entity, true);
    EXPECT_FALSE(property->GetParticle()->positionMode);
    Frame();
    // A frame clears dirty, so the true after the second message shows that it marked the running
    // effect for an update.
    EXPECT_FALSE(property->GetParticle()->dirty);
    Send(entity, mode);
    EXPECT_TRUE(property->GetParticle()->positionMode);
    EXPECT_TRUE(property->GetParticle()->dirty);
}

TEST_F(ParticlePropertyTest, DeactivationTakesTheEffectOffTheStage) {
    RefPtr<Game::Entity> entity = Emitter(Effect());
    EXPECT_EQ(StageEntities().Size(), 1);
    // Removing the entity deactivates the property, which takes its particle off the stage and
    // releases it.
    entityManager->RemoveEntity(entity);
    EXPECT_EQ(StageEntities().Size(), 0);
    EXPECT_FALSE(property->GetParticle().IsValid());
}

}  // namespace
