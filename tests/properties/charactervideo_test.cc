// The character video property: its clips from the three parallel lists, changes of clip with
// and without the cross-fade, the fall-back to "idle" after a clip's running time, show and
// hide fades, the capped step of long frames, straight and curved moves with a turn, shifts,
// stop, pause, the fatal names, and the script action that asks for a clip.
#include <gtest/gtest.h>

#include "game/messages/q2dgraphicsfeature/pausevideo.h"
#include "game/messages/q2dgraphicsfeature/pridemovexy.h"
#include "game/messages/q2dgraphicsfeature/rotate.h"
#include "game/messages/q2dgraphicsfeature/setposition.h"
#include "game/messages/q2dgraphicsfeature/setvideo.h"
#include "game/messages/q2dgraphicsfeature/startvideo.h"
#include "game/messages/q2dgraphicsfeature/stopvideo.h"
#include "properties/characterturn.h"
#include "properties/q2dcharactervideoproperty.h"
#include "script/actions/startcharactervideo.h"
#include "script/partners.h"
#include "tests/properties/propertyworld.h"
#include "tests/support/consoleenvironment.h"

namespace {

using Q2DGameFeature::Q2DCharacterVideoProperty;

class CharacterVideoTest : public PropertyTest::PropertyWorld {
protected:
    /// A character "anna" at (100, 100, 9), 50 by 50, with an idle
    /// clip of running time 0 and a talk clip of 4.5 s.
    RefPtr<Game::Entity> Character(bool visible = true, const char* defaultVideo = "idle",
                                   float4 colour = float4(1, 1, 1, 1)) {
        Array<Attr::Attribute> attrs;
        attrs.Append(Attr::Attribute(Attr::Guid, GuidOf(300 + int(made.size()))));
        attrs.Append(Attr::Attribute(Attr::Transform, At(100, 100, 9)));
        attrs.Append(Attr::Attribute(Attr::VideoNames, "idle;talk"));
        attrs.Append(Attr::Attribute(Attr::VideoFiles, "anna\\idle.ogv;anna\\talk.ogv"));
        attrs.Append(Attr::Attribute(Attr::VideoTiming, "0;4.5"));
        attrs.Append(Attr::Attribute(Attr::DefaultVideo, defaultVideo));
        attrs.Append(Attr::Attribute(Attr::DefaultColor, colour));
        attrs.Append(Attr::Attribute(Attr::NormalSize, float4(50, 50, 0, 0)));
        attrs.Append(Attr::Attribute(Attr::Q2DVisible, visible));
        property = Q2DCharacterVideoProperty::Create();
        return Make("Particle", attrs, {property.Cast<Game::Property>()});
    }
    Q2D::Q2DVideoEntity* Clip(const char* name) const { return property->GetVideos()[name].Get(); }
    void SetVideo(const RefPtr<Game::Entity>& entity, const char* video, bool returnToIdle, bool faded) {
        RefPtr<Q2DGraphicsFeature::SetVideo> msg = Q2DGraphicsFeature::SetVideo::Create();
        msg->video = video;
        msg->returnToIdle = returnToIdle;
        msg->faded = faded;
        Send(entity, msg);
    }
    void Frames(int count, double dt) {
        for (int i = 0; i < count; i++) Frame(dt);
    }
    /// The clips shown, as "name" or "name,name".
    std::string Shown() const {
        std::string shown;
        for (int32_t i = 0; i < property->GetVideos().Size(); i++) {
            if (!property->GetVideos().ValueAtIndex(i)->IsVisible()) continue;
            if (!shown.empty()) shown += ",";
            shown += property->GetVideos().KeyAtIndex(i).AsCharPtr();
        }
        return shown;
    }
    /// The alpha of the colour the clip last sent with its record.
    float Alpha(const char* name) const { return renderer.videoColours.at(Clip(name)->GetRecordId()).w(); }

    RefPtr<Q2DCharacterVideoProperty> property;
};

TEST_F(CharacterVideoTest, ActivationMakesOneHiddenClipPerNameAndShowsTheDefault) {
    RefPtr<Game::Entity> entity = Character();
    ASSERT_EQ(property->GetVideos().Size(), 2);
    EXPECT_EQ(Clip("idle")->GetModelName(), String("video:anna\\idle.ogv"));
    EXPECT_EQ(Clip("talk")->GetModelName(), String("video:anna\\talk.ogv"));
    for (const char* name : {"idle", "talk"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Clip(name)->videoName, String("anna"));
        EXPECT_TRUE(Clip(name)->looping);
        EXPECT_TRUE(Clip(name)->IsAttached());
        EXPECT_EQ(Clip(name)->width, 50.0f);
        EXPECT_EQ(Clip(name)->height, 50.0f);
        EXPECT_EQ(Clip(name)->GetTransform().get_position().x(), 100.0f);
    }
    EXPECT_EQ(Shown(), "idle");
    EXPECT_EQ(property->GetCurrentVideo(), String("idle"));
    EXPECT_EQ(StageEntities().Size(), 2);
    Frame();
    EXPECT_EQ(renderer.videoLayer, 9);
    EXPECT_EQ(renderer.videoCorners[2].x(), 150.0f);

    // Deactivation takes every clip off the stage.
    entityManager->RemoveEntity(entity);
    EXPECT_EQ(StageEntities().Size(), 0);
    EXPECT_EQ(property->GetVideos().Size(), 0);
}

TEST_F(CharacterVideoTest, UnfadedClipWithReturnToIdleFallsBackAfterItsRunningTime) {
    RefPtr<Game::Entity> entity = Character();
    Frames(3, 0.05);  // idle runs 0 s: its timer restarts every frame
    SetVideo(entity, "talk", true, false);
    EXPECT_EQ(Shown(), "talk");  // at once, in the same call
    EXPECT_EQ(entity->GetString(Attr::DefaultVideo), String("idle"));
    EXPECT_FLOAT_EQ(property->GetVideoDuration(), 4.5f);
    Frames(88, 0.05);  // 4.4 s
    EXPECT_EQ(Shown(), "talk");
    Frames(4, 0.05);  // 4.6 s
    EXPECT_EQ(Shown(), "idle");
    EXPECT_TRUE(entity->GetBool(Attr::Q2DVisible));
    EXPECT_FALSE(property->IsFadingIn() || property->IsFadingOut());
}

TEST_F(CharacterVideoTest, FadedChangeFadesAllClipsOutThenTheNewOneIn) {
    RefPtr<Game::Entity> entity = Character();
    SetVideo(entity, "talk", false, true);
    // Without return-to-idle the clip becomes the default of the next activation only.
    EXPECT_EQ(entity->GetString(Attr::DefaultVideo), String("talk"));
    EXPECT_EQ(property->GetDefaultVideo(), String("idle"));
    EXPECT_EQ(Shown(), "idle");
    EXPECT_TRUE(property->IsFadingOut());

    Frame(0.1);  // half the 0.2 s fade-out: every clip at half alpha
    EXPECT_FLOAT_EQ(Alpha("idle"), 0.5f);
    EXPECT_FLOAT_EQ(Alpha("talk"), 0.5f);
    EXPECT_EQ(Shown(), "idle");
    Frame(0.1);  // fade-out done: idle hidden, talk shown and fading in
    EXPECT_EQ(Shown(), "talk");
    EXPECT_TRUE(property->IsFadingIn());
    EXPECT_FALSE(entity->GetBool(Attr::Q2DVisible));  // for the moment between the fades
    EXPECT_FLOAT_EQ(property->GetVideoDuration(), 4.5f);
    Frame(0.1);
    EXPECT_FLOAT_EQ(Alpha("talk"), 0.5f);
    Frame(0.1);
    EXPECT_FALSE(property->IsFadingIn());
    EXPECT_FLOAT_EQ(Alpha("talk"), 1.0f);
    EXPECT_TRUE(entity->GetBool(Attr::Q2DVisible));
    EXPECT_EQ(Shown(), "talk");
    // No return-to-idle: the talk clip stays past its running time.
    Frames(60, 0.1);
    EXPECT_EQ(Shown(), "talk");
}

TEST_F(CharacterVideoTest, ClipAlreadyShownChangesOnlyItsFadeTimeOrRunningTime) {
    RefPtr<Game::Entity> entity = Character();
    SetVideo(entity, "idle", false, true);
    EXPECT_FLOAT_EQ(property->GetFadeTime(), 0.2f);
    EXPECT_FALSE(property->IsFadingOut());
    EXPECT_FALSE(property->IsChangePending());
    EXPECT_FLOAT_EQ(property->GetVideoDuration(), 0.0f);
    SetVideo(entity, "talk", false, false);
    SetVideo(entity, "talk", false, false);
    EXPECT_FLOAT_EQ(property->GetVideoDuration(), 4.5f);
    EXPECT_EQ(Shown(), "talk");
}

TEST_F(CharacterVideoTest, HiddenCharacterHasNoVisibleClipUntilTheShowFadeHasEnded) {
    RefPtr<Game::Entity> entity = Character(false, "idle", float4(1, 0.5f, 0.5f, 0.8f));
    EXPECT_EQ(Shown(), "");
    Frame();
    EXPECT_FLOAT_EQ(Alpha("idle"), 0.0f);  // every clip: DefaultColor with alpha 0
    EXPECT_FLOAT_EQ(Alpha("talk"), 0.0f);
    Show(entity, true);
    EXPECT_TRUE(entity->GetBool(Attr::Q2DVisible));
    EXPECT_TRUE(property->IsFadingIn());
    Frames(3, 0.1);  // 0.3 of the 0.35 s: the alpha rises towards 0.8
    EXPECT_EQ(Shown(), "");
    EXPECT_NEAR(Alpha("idle"), 0.3f * 0.8f / 0.35f, 1e-5);
    EXPECT_FLOAT_EQ(renderer.videoColours.at(Clip("idle")->GetRecordId()).y(), 0.5f);
    Frame(0.1);
    EXPECT_EQ(Shown(), "idle");
    EXPECT_FALSE(property->IsFadingIn());

    // A hide fades out over 0.35 s and hides the clip at its end.
    Show(entity, false);
    EXPECT_FALSE(entity->GetBool(Attr::Q2DVisible));
    Frames(3, 0.1);  // the fade-out starts from 1.0
    EXPECT_EQ(Shown(), "idle");
    EXPECT_NEAR(Alpha("idle"), 1.0f - 0.3f * 0.8f / 0.35f, 1e-5);
    Frame(0.1);
    EXPECT_EQ(Shown(), "");
    // A second hide changes nothing.
    Show(entity, false);
    EXPECT_FALSE(property->IsFadingOut());
}

TEST_F(CharacterVideoTest, LongFrameStepsTurnsMovesAndTimerBy10msButFadesByItsLength) {
    RefPtr<Game::Entity> entity = Character();
    RefPtr<Q2DGraphicsFeature::Rotate> turn = Q2DGraphicsFeature::Rotate::Create();
    turn->time = 1.0f;
    turn->angle = 100.0f;
    Send(entity, turn);
    RefPtr<Q2DGraphicsFeature::SetPosition> move = Q2DGraphicsFeature::SetPosition::Create();
    move->start = float2(100, 100);
    move->end = float2(200, 100);
    move->time = 1.0f;
    Send(entity, move);
    Show(entity, false);  // 0.35 s fade-out
    Frame(0.3);
    EXPECT_FLOAT_EQ(property->GetCurrentAngle(), 1.0f);
    EXPECT_FLOAT_EQ(Clip("idle")->GetTransform().get_position().x(), 101.0f);
    EXPECT_FLOAT_EQ(move->elapsed, 0.01f);
    EXPECT_TRUE(property->IsFadingOut());
    Frame(0.3);  // 0.6 s of fade: done
    EXPECT_FALSE(property->IsFadingOut());
    EXPECT_EQ(Shown(), "");
}

TEST_F(CharacterVideoTest, MovesStraightAndAlongACurveTurnedAboutTheCentre) {
    RefPtr<Game::Entity> entity = Character();
    RefPtr<Q2DGraphicsFeature::SetPosition> move = Q2DGraphicsFeature::SetPosition::Create();
    move->start = float2(100, 100);
    move->end = float2(300, 100);
    move->time = 1.0f;
    move->isCurve = true;  // no control points: P1 (75, 45), P2 (225, 125)
    Send(entity, move);
    Frames(5, 0.1);
    const float4 half = Clip("idle")->GetTransform().get_position();
    EXPECT_NEAR(half.x(), 168.75f - 25.0f, 1e-3);
    EXPECT_NEAR(half.y(), 95.0f - 25.0f, 1e-3);
    EXPECT_EQ(half.z(), 9.0f);
    // Both clips move, and the entity's Transform with them.
    EXPECT_NEAR(Clip("talk")->GetTransform().get_position().x(), 143.75f, 1e-3);
    EXPECT_NEAR(entity->GetMatrix44(Attr::Transform).get_position().x(), 143.75f, 1e-3);

    // A turn of 90 degrees reached before the end: the clip turns about its centre,
    // which ends at P3 (325, 125).
    RefPtr<Q2DGraphicsFeature::Rotate> turn = Q2DGraphicsFeature::Rotate::Create();
    turn->time = 0.0f;  // becomes 0.01 s
    turn->angle = 90.0f;
    Send(entity, turn);
    Frames(6, 0.1);
    EXPECT_FALSE(property->IsMoving());
    EXPECT_FALSE(property->IsTurning());
    EXPECT_FLOAT_EQ(property->GetCurrentAngle(), 90.0f);
    const matrix44 end = Clip("idle")->GetTransform();
    EXPECT_NEAR(end.get_position().x(), 350.0f, 1e-3);
    EXPECT_NEAR(end.get_position().y(), 100.0f, 1e-3);
    EXPECT_NEAR(end.getrow(0).y(), 1.0f, 1e-6);  // rotation rows (cos, sin), (-sin, cos)
    // Others read the turn by the property's class name.
    const auto* turnOf = Script::Partners::FindPropertyAs<Q2DGameFeature::CharacterTurn>(
        entity.Get(), "Q2DGameFeature::Q2DCharacterVideoProperty");
    ASSERT_NE(turnOf, nullptr);
    EXPECT_FLOAT_EQ(turnOf->GetCurrentAngle(), 90.0f);

    // Straight: from start to end without rotation; a movement of no time ends at once.
    move = Q2DGraphicsFeature::SetPosition::Create();
    move->start = float2(10, 20);
    move->end = float2(30, 60);
    move->time = 0.0f;
    Send(entity, move);
    Frame(0.1);
    EXPECT_FALSE(property->IsMoving());
    EXPECT_EQ(Clip("talk")->GetTransform().get_position().x(), 30.0f);
    EXPECT_EQ(Clip("talk")->GetTransform().get_position().y(), 60.0f);
    EXPECT_EQ(Clip("talk")->GetTransform().getrow(0).x(), 1.0f);

    // A shift moves every clip by its offset.
    RefPtr<Q2DGraphicsFeature::PrideMoveXY> shift = Q2DGraphicsFeature::PrideMoveXY::Create();
    shift->dx = 5;
    shift->dy = -7;
    Send(entity, shift);
    EXPECT_EQ(Clip("idle")->GetTransform().get_position().x(), 35.0f);
    EXPECT_EQ(Clip("talk")->GetTransform().get_position().y(), 53.0f);
}

TEST_F(CharacterVideoTest, StopThenStartLeavesTheCharacterUndrawnAndPauseHoldsTheClip) {
    RefPtr<Game::Entity> entity = Character();
    Send(entity, Q2DGraphicsFeature::PauseVideo::Create());
    EXPECT_TRUE(Clip("idle")->paused);
    Send(entity, Q2DGraphicsFeature::StartVideo::Create());
    EXPECT_FALSE(Clip("idle")->paused);
    Send(entity, Q2DGraphicsFeature::StopVideo::Create());
    EXPECT_EQ(StageEntities().Size(), 0);
    Send(entity, Q2DGraphicsFeature::StartVideo::Create());
    EXPECT_EQ(StageEntities().Size(), 0);
    EXPECT_EQ(property->GetVideos().Size(), 2);
}

TEST_F(CharacterVideoTest, UnknownNamesAreFatal) {
    RefPtr<Game::Entity> entity = Character();
    EXPECT_DEATH(SetVideo(entity, "dance", true, false),
                 "Error in Q2DCharacterVideoProperty::HandleMessage: unknown video name!");
    EXPECT_DEATH(Character(true, "sleep"), "ERROR");
}

TEST_F(CharacterVideoTest, ScriptActionPlaysTheClipOnTheCharacter) {
    RefPtr<Game::Entity> entity = Character();
    RefPtr<Actions::StartCharacterVideo> action = Actions::StartCharacterVideo::Create();
    action->character = entity->GetGuid(Attr::Guid);
    action->video = "talk";
    action->faded = true;
    EXPECT_FALSE(action->Execute());
    EXPECT_TRUE(property->IsFadingOut());
    Frames(4, 0.1);
    EXPECT_EQ(Shown(), "talk");
    // Return-to-idle (the action's default) brings idle back 4.5 s after the change, unfaded.
    Frames(40, 0.1);  // 4.2 s after the change
    EXPECT_EQ(Shown(), "talk");
    Frames(5, 0.1);
    EXPECT_EQ(Shown(), "idle");
}

}  // namespace
