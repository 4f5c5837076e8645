// The close-up property: the quad's growth from the start to the end rectangle and back over
// one second, the background's zoom in step, show and hide requests that arrive during an
// animation, a paused game time, saving (also while the level stays), activation in the open state and a level without
// a background.
#include <gtest/gtest.h>

#include "game/entityattrsnapshot.h"
#include "game/messages/basegamefeature/updatetransform.h"
#include "properties/closeupproperty.h"
#include "scene2d/q2dmodel.h"
#include "tests/properties/propertyworld.h"
#include "tests/support/consoleenvironment.h"

namespace {

using Q2DGameFeature::CloseupProperty;

class CloseupTest : public PropertyTest::PropertyWorld {
protected:
    void SetUp() override {
        PropertyWorld::SetUp();
        WriteModel("desk", Qmdl::Writer().Quad("desk", 600, 400, "desk"));
    }
    /// The close-up: start (300, 400) of 100 by 50, end (100, 100) of 400 by 200, depth 50.
    RefPtr<Game::Entity> Closeup(bool visible = false, float4 size = float4(100, 50, 400, 200)) {
        Array<Attr::Attribute> attrs;
        attrs.Append(Attr::Attribute(Attr::Guid, GuidOf(400 + int(made.size()))));
        attrs.Append(Attr::Attribute(Attr::Q2DGraphics, "desk"));
        attrs.Append(Attr::Attribute(Attr::Transform, At(300, 400, 50)));
        attrs.Append(Attr::Attribute(Attr::TransformEnd, At(100, 100, 50)));
        attrs.Append(Attr::Attribute(Attr::NormalSize, size));
        attrs.Append(Attr::Attribute(Attr::Q2DVisible, visible));
        property = CloseupProperty::Create();
        return Make("Quad", attrs, {property.Cast<Game::Property>()});
    }
    /// The level's "background" at (0, 0, 1), which logs the transforms it is sent.
    RefPtr<Game::Entity> Background() {
        Array<Attr::Attribute> attrs;
        attrs.Append(Attr::Attribute(Attr::Guid, GuidOf(390)));
        attrs.Append(Attr::Attribute(Attr::Name, "background"));
        attrs.Append(Attr::Attribute(Attr::Transform, At(0, 0, 1)));
        backgroundLog = new SceneTest::Recorder({&BaseGameFeature::UpdateTransform::Id});
        return Make("Item", attrs, {RefPtr<Game::Property>(backgroundLog)});
    }
    /// A frame with the render pass, where the close-up steps.
    void RenderFrame(double dt) {
        time->UpdateTime(dt, ++frameId);
        for (RefPtr<Game::Entity>& e : made) {
            if (e->IsActive()) {
                e->OnBeginFrame();
                e->OnRender();
            }
        }
        graphicsUnit->GetSceneServer()->OnFrame();
    }
    void RenderFrames(int count, double dt) {
        for (int i = 0; i < count; i++) RenderFrame(dt);
    }
    /// The quad's top-left and bottom-right corners, as "x,y x,y".
    std::string Span() const {
        const float4* c = property->GetCorners();
        char text[80];
        std::snprintf(text, sizeof text, "%g,%g %g,%g", c[0].x(), c[0].y(), c[2].x(), c[2].y());
        return text;
    }
    matrix44 LastBackgroundTransform() const {
        return backgroundLog->Heard<BaseGameFeature::UpdateTransform>().back()->matrix;
    }

    RefPtr<CloseupProperty> property;
    SceneTest::Recorder* backgroundLog = nullptr;
};

TEST_F(CloseupTest, OpeningGrowsTheQuadAndZoomsTheBackgroundOverOneSecond) {
    RefPtr<Game::Entity> background = Background();
    RefPtr<Game::Entity> entity = Closeup();
    ASSERT_EQ(property->GetBackgroundEntity(), background);
    EXPECT_FALSE(property->GetCloseupEntity()->IsAttached());
    EXPECT_EQ(StageEntities().Size(), 0);

    Show(entity, true);
    EXPECT_TRUE(property->GetCloseupEntity()->IsAttached());
    EXPECT_TRUE(property->IsOpening());
    EXPECT_TRUE(entity->GetBool(Attr::Q2DVisible));
    EXPECT_EQ(Span(), "300,400 400,450");

    RenderFrames(2, 0.25);
    EXPECT_EQ(Span(), "200,250 450,375");
    // Zoom 4 per axis, move (-200, -300): halfway the scale is 2.5 and the translation
    // (-400, -600), itself scaled by 2.5.
    matrix44 zoom = LastBackgroundTransform();
    EXPECT_FLOAT_EQ(zoom.getrow(0).x(), 2.5f);
    EXPECT_FLOAT_EQ(zoom.getrow(1).y(), 2.5f);
    EXPECT_FLOAT_EQ(zoom.get_position().x(), -1000.0f);
    EXPECT_FLOAT_EQ(zoom.get_position().y(), -1500.0f);
    EXPECT_FLOAT_EQ(zoom.get_position().z(), 1.0f);
    // The transformable property stored it.
    EXPECT_FLOAT_EQ(background->GetMatrix44(Attr::Transform).get_position().x(), -1000.0f);

    RenderFrames(2, 0.25);
    EXPECT_EQ(Span(), "100,100 500,300");
    EXPECT_FALSE(property->IsOpening());
    EXPECT_FALSE(property->IsClosed());
    EXPECT_TRUE(property->GetCloseupEntity()->IsAttached());
    zoom = LastBackgroundTransform();
    EXPECT_FLOAT_EQ(zoom.getrow(0).x(), 4.0f);
    EXPECT_FLOAT_EQ(zoom.get_position().x(), -3200.0f);
    EXPECT_FLOAT_EQ(zoom.get_position().y(), -4800.0f);
    // The picture's model took the corners: (100, 100) in clip space.
    const RefPtr<Q2D::Q2DModel>& model = property->GetCloseupEntity()->GetModel();
    ASSERT_TRUE(model.IsValid());
    EXPECT_FLOAT_EQ(model->GetClipVertex(0).x(), Q2D::Q2DModel::ClipX(100));
    EXPECT_FLOAT_EQ(model->GetClipVertex(0).y(), Q2D::Q2DModel::ClipY(100));
    EXPECT_FLOAT_EQ(model->GetClipVertex(2).x(), Q2D::Q2DModel::ClipX(500));
    EXPECT_FLOAT_EQ(model->GetClipVertex(2).y(), Q2D::Q2DModel::ClipY(300));
    EXPECT_EQ(model->GetLayer(), 50);

    // Open: nothing more moves.
    const size_t sent = backgroundLog->heard.size();
    RenderFrames(3, 0.25);
    EXPECT_EQ(backgroundLog->heard.size(), sent);
}

TEST_F(CloseupTest, ClosingShrinksBackAndRemovesThePicture) {
    RefPtr<Game::Entity> background = Background();
    RefPtr<Game::Entity> entity = Closeup();
    Show(entity, true);
    RenderFrames(4, 0.25);
    Show(entity, false);
    EXPECT_TRUE(property->IsClosing());
    EXPECT_FALSE(entity->GetBool(Attr::Q2DVisible));
    RenderFrames(2, 0.25);
    EXPECT_EQ(Span(), "200,250 450,375");
    EXPECT_FLOAT_EQ(LastBackgroundTransform().getrow(0).x(), 2.5f);
    RenderFrames(2, 0.25);
    EXPECT_EQ(Span(), "300,400 400,450");
    EXPECT_TRUE(property->IsClosed());
    EXPECT_FALSE(property->GetCloseupEntity()->IsAttached());
    EXPECT_FALSE(entity->GetBool(Attr::Q2DVisible));
    const matrix44 back = LastBackgroundTransform();
    EXPECT_FLOAT_EQ(back.getrow(0).x(), 1.0f);
    EXPECT_FLOAT_EQ(back.get_position().x(), 0.0f);
    EXPECT_FLOAT_EQ(back.get_position().y(), 0.0f);
}

TEST_F(CloseupTest, RequestsDuringAnAnimationOnlyChangeQ2DVisible) {
    RefPtr<Game::Entity> background = Background();
    RefPtr<Game::Entity> entity = Closeup();
    // A hide while opening: stored at once, the opening finishes, and the close-up ends
    // open with Q2DVisible true again.
    Show(entity, true);
    RenderFrame(0.25);
    Show(entity, false);
    EXPECT_FALSE(entity->GetBool(Attr::Q2DVisible));
    EXPECT_TRUE(property->IsOpening());
    EXPECT_FALSE(property->IsClosing());
    RenderFrames(3, 0.25);
    EXPECT_FALSE(property->IsClosed());
    EXPECT_TRUE(entity->GetBool(Attr::Q2DVisible));
    EXPECT_TRUE(property->GetCloseupEntity()->IsAttached());

    // A show while closing: the closing finishes, the picture goes and Q2DVisible is false.
    Show(entity, false);
    RenderFrame(0.25);
    Show(entity, true);
    EXPECT_TRUE(entity->GetBool(Attr::Q2DVisible));
    EXPECT_TRUE(property->IsClosing());
    EXPECT_FALSE(property->IsOpening());
    RenderFrames(3, 0.25);
    EXPECT_TRUE(property->IsClosed());
    EXPECT_FALSE(property->GetCloseupEntity()->IsAttached());
    EXPECT_FALSE(entity->GetBool(Attr::Q2DVisible));

    // A show while open changes nothing: nothing more reaches the background.
    Show(entity, true);
    RenderFrames(4, 0.25);
    const size_t sent = backgroundLog->heard.size();
    Show(entity, true);
    EXPECT_FALSE(property->IsOpening());
    EXPECT_FALSE(property->IsClosing());
    RenderFrames(2, 0.25);
    EXPECT_EQ(backgroundLog->heard.size(), sent);
}

TEST_F(CloseupTest, PausedGameTimeHoldsTheAnimation) {
    RefPtr<Game::Entity> entity = Closeup();
    Show(entity, true);
    RenderFrame(0.5);
    time->Pause();
    RenderFrames(5, 0.25);
    EXPECT_EQ(Span(), "200,250 450,375");
    EXPECT_TRUE(property->IsOpening());
    time->Continue();
    RenderFrame(0.5);
    EXPECT_EQ(Span(), "100,100 500,300");
}

TEST_F(CloseupTest, SavingRestoresTheBackgroundAndClosesThePicture) {
    RefPtr<Game::Entity> background = Background();
    RefPtr<Game::Entity> entity = Closeup();
    Show(entity, true);
    RenderFrames(4, 0.25);
    EXPECT_FLOAT_EQ(background->GetMatrix44(Attr::Transform).get_position().x(), -3200.0f);
    entity->OnSave();
    EXPECT_EQ(background->GetMatrix44(Attr::Transform), At(0, 0, 1));
    EXPECT_FALSE(entity->GetBool(Attr::Q2DVisible));
    EXPECT_FALSE(property->GetCloseupEntity()->IsAttached());

    // Deactivation takes the picture off the stage.
    Show(entity, true);
    entityManager->RemoveEntity(entity);
    EXPECT_EQ(StageEntities().Size(), 0);
    EXPECT_FALSE(property->GetCloseupEntity().IsValid());
}

TEST_F(CloseupTest, ASaveThatKeepsTheLevelWritesItClosedAndLeavesItOpen) {
    RefPtr<Game::Entity> background = Background();
    RefPtr<Game::Entity> entity = Closeup();
    Show(entity, true);
    RenderFrames(4, 0.25);
    Game::EntityAttrsSnapshot running;
    running.Take(entityManager->GetEntities());
    entity->OnSaveKeepingLevel();
    // What the world gets: the level starts with the picture closed.
    EXPECT_EQ(background->GetMatrix44(Attr::Transform), At(0, 0, 1));
    EXPECT_FALSE(entity->GetBool(Attr::Q2DVisible));
    // What the game keeps: the picture open, and after the write its attributes too.
    EXPECT_TRUE(property->GetCloseupEntity()->IsAttached());
    running.Restore();
    EXPECT_FLOAT_EQ(background->GetMatrix44(Attr::Transform).get_position().x(), -3200.0f);
    EXPECT_TRUE(entity->GetBool(Attr::Q2DVisible));
    Show(entity, false);
    RenderFrames(4, 0.25);
    EXPECT_FALSE(property->GetCloseupEntity()->IsAttached());
    EXPECT_EQ(background->GetMatrix44(Attr::Transform), At(0, 0, 1));
}

TEST_F(CloseupTest, VisibleAtActivationIsOpenAtTheStartRectangleWithoutABackground) {
    RefPtr<Game::Entity> entity = Closeup(true);
    EXPECT_FALSE(property->GetBackgroundEntity().IsValid());
    EXPECT_FALSE(property->IsClosed());
    EXPECT_FALSE(property->IsOpening());
    ASSERT_TRUE(property->GetCloseupEntity()->IsAttached());
    RenderFrame(0.25);
    const RefPtr<Q2D::Q2DModel>& model = property->GetCloseupEntity()->GetModel();
    EXPECT_FLOAT_EQ(model->GetClipVertex(0).x(), Q2D::Q2DModel::ClipX(300));
    EXPECT_FLOAT_EQ(model->GetClipVertex(2).y(), Q2D::Q2DModel::ClipY(450));
    // It closes back into the start rectangle; only the quad moves.
    Show(entity, false);
    RenderFrames(4, 0.25);
    EXPECT_TRUE(property->IsClosed());
}

TEST_F(CloseupTest, ZeroStartSideLeavesTheBackgroundUnzoomedOnThatAxis) {
    Background();
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    RefPtr<Game::Entity> entity = Closeup(false, float4(0, 50, 400, 200));
    const std::string printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("start size 0x50"), std::string::npos) << printed;
    Show(entity, true);
    RenderFrames(4, 0.25);
    const matrix44 zoom = LastBackgroundTransform();
    EXPECT_FLOAT_EQ(zoom.getrow(0).x(), 1.0f);
    EXPECT_FLOAT_EQ(zoom.getrow(1).y(), 4.0f);
    EXPECT_FLOAT_EQ(zoom.get_position().x(), -200.0f);
    EXPECT_EQ(Span(), "100,100 500,300");
}

}  // namespace
