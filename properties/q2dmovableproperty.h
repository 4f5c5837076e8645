// Q2DGameFeature::Q2DMovableProperty: a two-state scene object the player opens and closes by
// clicking it (a drawer, a lid, a curtain). PositionStart holds the state (true = closed),
// which linked items and hotspots read. A sliding movable (Q2DGraphicsEnd empty) slides its
// picture in 0.3 s between Q2DMovableStartPosition and Q2DMovableEndPosition, or shows and
// hides itself when the two are equal; a two-picture movable swaps to a second picture at
// TransformEnd with its own click mask and click area. While the mouse rests on an enabled
// movable at rest a hover particle plays on it.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/math/float4.h"
#include "foundation/math/matrix44.h"
#include "foundation/util/guid.h"
#include "foundation/util/string.h"
#include "game/property.h"
#include "scene2d/q2dentity.h"
#include "scene2d/q2dparticleentity.h"

namespace Q2DGameFeature {

class Q2DMovableProperty : public Game::Property {
    VANTRIS_DECLARE_CLASS(Q2DMovableProperty)

    Q2DMovableProperty();
    ~Q2DMovableProperty() override;

    /// The slide time between the two positions.
    static constexpr float SlideSeconds = 0.3f;

    void RegisterAcceptedMessages() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// Q2DMovableStartPosition and Q2DMovableEndPosition.
    void DeclareAttributes() override;
    void RegisterFrameCallbacks() override;
    /// Builds the hover particle and, for a two-picture movable, the end picture; an open
    /// movable gets its end values again.
    void OnActivate() override;
    void OnDeactivate() override;
    void OnLoad() override;
    /// Stores the start values of a two-picture movable (PositionStart says whether it is
    /// open), the state of a sliding one.
    void OnSave() override;
    /// Restarts or ends the hover effect when it has finished; keeps it on the entity.
    void OnBeginFrame() override;
    void OnRenderDebug() override;

    bool IsAtStart() const { return atStart; }
    bool IsMoving() const { return isMoving; }
    float GetMouseInState() const { return mouseInState; }
    const RefPtr<Q2D::Q2DParticleEntity>& GetHoverParticle() const { return hoverParticle; }
    const RefPtr<Q2D::Q2DEntity>& GetEndPicture() const { return endPicture; }
    const Guid& GetMoveAnimation() const { return moveAnimation; }

private:
    bool IsTwoPicture() const;
    bool IsEnabled() const;
    void CreateHoverParticle();
    /// On: puts the effect on the world stage. Off: takes it off and makes a fresh one.
    void ShowHoverParticle(bool on);
    bool IsHoverParticleOnStage() const;
    /// Flips the state (unless a script request has flipped it already) and applies it.
    void Toggle();
    void ApplyStartPicture();
    void ApplyEndPicture();
    void SendVisibility(bool visible);
    /// The end picture's click area first, the start picture's second.
    float4 SwappedInputSize() const;
    static matrix44 MovedBy(matrix44 transform, float dx, float dy);

    bool atStart;
    bool isMoving;
    bool stateFromScript;
    float mouseInState;
    matrix44 startTransform;
    String startClickMask;
    float4 startInputSize;
    RefPtr<Q2D::Q2DParticleEntity> hoverParticle;
    RefPtr<Q2D::Q2DEntity> endPicture;
    Guid moveAnimation;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::Q2DMovableProperty);
