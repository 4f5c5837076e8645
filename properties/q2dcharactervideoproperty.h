// Q2DGameFeature::Q2DCharacterVideoProperty: animates a character with a set of looping video
// clips (VideoNames, VideoFiles "folder\file", VideoTiming in seconds). Every clip is a hidden
// Q2D::Q2DVideoEntity on the world stage from activation on; one of them (DefaultVideo, as
// a rule "idle") is shown. Scripts change the clip (Q2DGraphicsFeature::SetVideo, with or
// without a 0.2 s cross-fade; with return-to-idle the clip falls back to "idle" after its
// running time), show and hide the character with 0.35 s fades, move it along a line or a
// curve, turn it and shift it.
//
// Other properties read the character's turn through Q2DGameFeature::CharacterTurn.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/math/float4.h"
#include "foundation/math/matrix44.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"
#include "game/messages/q2dgraphicsfeature/rotate.h"
#include "game/messages/q2dgraphicsfeature/setposition.h"
#include "game/property.h"
#include "properties/characterturn.h"
#include "scene2d/q2dvideoentity.h"

namespace Q2DGameFeature {

class Q2DCharacterVideoProperty : public Game::Property, public CharacterTurn {
    VANTRIS_DECLARE_CLASS(Q2DCharacterVideoProperty)

    Q2DCharacterVideoProperty();
    ~Q2DCharacterVideoProperty() override;

    void RegisterAcceptedMessages() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    void DeclareAttributes() override;
    /// Begin-frame and render lists.
    void RegisterFrameCallbacks() override;
    /// Creates every clip on the world stage and shows the default one when Q2DVisible.
    void OnActivate() override;
    /// Takes every clip off the world stage.
    void OnDeactivate() override;
    void OnLoad() override;
    /// Fall-back timer, turn, movement, fades and a pending change of clip.
    void OnBeginFrame() override;
    void OnRender() override;

    /// Changes to the named clip, at once or (faded) through a fade-out and a fade-in.
    void SelectVideo(const String& name, bool faded);
    /// Shows the current clip and lets it play.
    void ShowCurrent();
    /// Shows or hides the current clip and stores the state in Q2DVisible.
    void SetCurrentShown(bool state);

    float GetCurrentAngle() const override { return angle_; }

    const SortedMap<String, RefPtr<Q2D::Q2DVideoEntity>>& GetVideos() const { return videos_; }
    const String& GetCurrentVideo() const { return currentVideo_; }
    const String& GetDefaultVideo() const { return defaultVideo_; }
    bool IsShown() const { return isVisible_; }
    bool IsFadingIn() const { return isFadingIn_; }
    bool IsFadingOut() const { return isFadingOut_; }
    bool IsChangePending() const { return changePending_; }
    float GetFadeTime() const { return fadeTime_; }
    float GetVideoDuration() const { return videoDuration_; }
    bool IsMoving() const { return pendingMove_.IsValid(); }
    bool IsTurning() const { return pendingRotate_.IsValid(); }

    /// The video type of a clip file "folder\file": the part before the first backslash.
    static String VideoTypeOf(const String& file);

private:
    /// The clip of currentVideo_; a name without a clip is fatal.
    Q2D::Q2DVideoEntity* CurrentClip() const;
    /// Every clip gets DefaultColor with the given alpha.
    void ColourAll(const float4& colour, float alpha);
    /// The clip size: NormalSize x and y, 50 by 50 without the column.
    float4 ClipSize() const;
    float4 DefaultColour() const;
    void StepMove(float dt);

    SortedMap<String, RefPtr<Q2D::Q2DVideoEntity>> videos_;
    SortedMap<String, float> videoTimes_;
    String currentVideo_;
    String defaultVideo_;
    bool isVisible_;
    bool isFadingOut_;
    bool isFadingIn_;
    bool changePending_;
    String nextVideo_;
    float fadeTime_;
    float fadeElapsed_;
    bool returnToDefault_;
    float timeInVideo_;
    float videoDuration_;
    float angle_;
    RefPtr<Q2DGraphicsFeature::SetPosition> pendingMove_;
    RefPtr<Q2DGraphicsFeature::Rotate> pendingRotate_;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::Q2DCharacterVideoProperty);
