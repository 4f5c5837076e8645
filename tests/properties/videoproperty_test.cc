// The video property: the clip's resource name, type and size, show and hide (a show only
// un-pauses a clip that exists, a hide and a show restart it), start, stop and pause, and a
// clip that has played to its end staying in the scene.
#include <gtest/gtest.h>

#include "coreui/render/messages/videofinished.h"
#include "game/messages/q2dgraphicsfeature/pausevideo.h"
#include "game/messages/q2dgraphicsfeature/resumevideo.h"
#include "game/messages/q2dgraphicsfeature/startvideo.h"
#include "game/messages/q2dgraphicsfeature/stopvideo.h"
#include "properties/q2dvideoproperty.h"
#include "tests/properties/propertyworld.h"
#include "tests/support/consoleenvironment.h"

namespace {

using Q2DGameFeature::Q2DVideoProperty;

// Each Clip call creates a new property and stores it in `property`, so Video() and the messages
// below act on the most recently made clip.
class VideoPropertyTest : public PropertyTest::PropertyWorld {
protected:
    /// A video entity (category "Quad") at (200, 150, 7) of 320 by 240.
    RefPtr<Game::Entity> Clip(const char* file = "intro.ogv", bool visible = true) {
        Array<Attr::Attribute> attrs;
        // The guid is offset by made.size(), so clips made in one test get different guids; the
        // first is GuidOf(200).
        attrs.Append(Attr::Attribute(Attr::Guid, GuidOf(200 + int(made.size()))));
        attrs.Append(Attr::Attribute(Attr::Transform, At(200, 150, 7)));
        attrs.Append(Attr::Attribute(Attr::VideoFiles, file));
        attrs.Append(Attr::Attribute(Attr::NormalSize, float4(320, 240, 0, 0)));
        attrs.Append(Attr::Attribute(Attr::Q2DVisible, visible));
        // The property is created here rather than by a blueprint, so the test keeps a handle to
        // it for GetVideo().
        property = Q2DVideoProperty::Create();
        return Make("Quad", attrs, {property.Cast<Game::Property>()});
    }
    template <class T>
    void Post(const RefPtr<Game::Entity>& entity) {
        // Sends a freshly created message of type T with no fields set; the start, stop, pause and
        // resume messages carry nothing else.
        Send(entity, T::Create());
    }
    // Returns a reference to the property's clip handle. Once a hide or stop drops the clip, this
    // handle reads as invalid.
    const RefPtr<Q2D::Q2DVideoEntity>& Video() const { return property->GetVideo(); }

    RefPtr<Q2DVideoProperty> property;
};

TEST_F(VideoPropertyTest, ResourceNameAndTypeComeFromTheFile) {
    const struct {
        const char* file;
        const char* resource;
        const char* type;
    } cases[] = {
        {"intro.ogv", "video:intro/intro.ogv", "intro"},
        {"talker.ogv", "video:talker/talker.ogv", "talker"},
        {"v1.2.ogv", "video:v1.2/v1.2.ogv", "v1.2"},
        {"clip", "video:clip/clip", "clip"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Q2DVideoProperty::ResourceNameOf(c.file), String(c.resource));
        EXPECT_EQ(Q2DVideoProperty::VideoTypeOf(c.file), String(c.type));
    }
}

TEST_F(VideoPropertyTest, ActivationCreatesAPlayOnceClipFromTheAttributes) {
    Clip();
    ASSERT_TRUE(Video().IsValid());
    EXPECT_TRUE(Video()->IsAttached());
    EXPECT_EQ(Video()->GetModelName(), String("video:intro/intro.ogv"));
    EXPECT_EQ(Video()->videoName, String("intro"));
    EXPECT_FALSE(Video()->looping);
    EXPECT_FALSE(Video()->paused);
    EXPECT_EQ(Video()->width, 320.0f);
    EXPECT_EQ(Video()->height, 240.0f);
    // The corners follow from the attributes: the transform's x and y give the first corner (200,
    // 150), adding the size gives the third (200 + 320, 150 + 240) = (520, 390), and the layer 7
    // is the transform's z.
    Frame();
    ASSERT_EQ(renderer.videos.size(), 1u);
    EXPECT_EQ(renderer.videoLayer, 7);
    EXPECT_EQ(renderer.videoCorners[0].x(), 200.0f);
    EXPECT_EQ(renderer.videoCorners[0].y(), 150.0f);
    EXPECT_EQ(renderer.videoCorners[2].x(), 520.0f);
    EXPECT_EQ(renderer.videoCorners[2].y(), 390.0f);

    // Hidden at activation, or without a file: no clip.
    Clip("intro.ogv", false);
    EXPECT_FALSE(Video().IsValid());
    // Both streams are captured because the check only needs "names no clip" to appear in either
    // of them.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Clip("");
    const std::string printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_FALSE(Video().IsValid());
    EXPECT_NE(printed.find("names no clip"), std::string::npos) << printed;
    // Only the first clip is on the stage; the hidden clip and the nameless one added nothing.
    EXPECT_EQ(StageEntities().Size(), 1);
}

TEST_F(VideoPropertyTest, ShowOnlyUnpausesAnExistingClipWhileHideAndShowRestartIt) {
    RefPtr<Game::Entity> entity = Clip();
    RefPtr<Q2D::Q2DVideoEntity> first = Video();
    Post<Q2DGraphicsFeature::PauseVideo>(entity);
    EXPECT_TRUE(first->paused);
    Post<Q2DGraphicsFeature::ResumeVideo>(entity);  // taken, without effect
    EXPECT_TRUE(first->paused);
    // This frame clears dirty, so the check after Show proves that the show marked the record to
    // be sent again.
    Frame();
    EXPECT_FALSE(first->dirty);
    Show(entity, true);
    EXPECT_EQ(Video(), first);
    EXPECT_FALSE(first->paused);
    EXPECT_TRUE(first->dirty);

    // A hide removes the clip from the stage and drops it. The next show therefore builds a new
    // clip instead of un-pausing the old one.
    Show(entity, false);
    EXPECT_FALSE(Video().IsValid());
    EXPECT_FALSE(first->IsAttached());
    EXPECT_FALSE(entity->GetBool(Attr::Q2DVisible));
    Show(entity, true);
    ASSERT_TRUE(Video().IsValid());
    EXPECT_NE(Video(), first);
    EXPECT_TRUE(entity->GetBool(Attr::Q2DVisible));
    EXPECT_EQ(StageEntities().Size(), 1);
}

TEST_F(VideoPropertyTest, StartAndStopLeaveQ2DVisibleAlone) {
    RefPtr<Game::Entity> entity = Clip("intro.ogv", false);
    // StartVideo creates a clip even while Q2DVisible is false, and a second start keeps the same
    // clip.
    Post<Q2DGraphicsFeature::StartVideo>(entity);
    RefPtr<Q2D::Q2DVideoEntity> first = Video();
    ASSERT_TRUE(first.IsValid());
    EXPECT_FALSE(entity->GetBool(Attr::Q2DVisible));
    Post<Q2DGraphicsFeature::StartVideo>(entity);
    EXPECT_EQ(Video(), first);
    Post<Q2DGraphicsFeature::StopVideo>(entity);
    EXPECT_FALSE(Video().IsValid());
    EXPECT_EQ(StageEntities().Size(), 0);
    // With no clip, the stop and pause messages change nothing, and the following start builds a
    // fresh clip.
    Post<Q2DGraphicsFeature::StopVideo>(entity);
    Post<Q2DGraphicsFeature::PauseVideo>(entity);  // no clip: nothing happens
    Post<Q2DGraphicsFeature::StartVideo>(entity);
    ASSERT_TRUE(Video().IsValid());
    EXPECT_NE(Video(), first);
    EXPECT_FALSE(entity->GetBool(Attr::Q2DVisible));
}

TEST_F(VideoPropertyTest, EndedClipStaysInTheSceneUntilDeactivation) {
    RefPtr<Game::Entity> entity = Clip();
    // The recording renderer keeps the VideoFinished query. The test answers it by setting
    // finished and marking it handled, and the following frames let the property read that answer.
    Frame();  // drawn; asks the renderer for its end
    ASSERT_EQ(renderer.queries.size(), 1u);
    ASSERT_TRUE(renderer.queries[0]->CheckId(CoreUI::VideoFinished::Id));
    renderer.queries[0].Cast<CoreUI::VideoFinished>()->finished = true;
    renderer.queries[0]->SetHandled();
    for (int i = 0; i < 3; i++) Frame();
    ASSERT_TRUE(Video().IsValid());
    EXPECT_TRUE(Video()->finished);
    EXPECT_TRUE(Video()->IsAttached());
    EXPECT_TRUE(entity->GetBool(Attr::Q2DVisible));

    // Removing the entity deactivates the property, which releases the clip and empties the stage.
    entityManager->RemoveEntity(entity);
    EXPECT_FALSE(Video().IsValid());
    EXPECT_EQ(StageEntities().Size(), 0);
}

}  // namespace
