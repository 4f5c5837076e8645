// Q2DGameFeature::Q2DParticleProperty: shows a particle effect (sparkles, dust, smoke) at a
// level entity's place, as a Q2D::Q2DParticleEntity on the world stage. The effect is named
// by the file name in PTC; it loops or plays once (Repeat), and a one-shot effect hides its
// entity when the renderer reports its end. Scripts show and hide it, move it along a line
// or a curve (Actions::SetPosition) and shift it; with a Link it follows the linked
// entity's position and turn.
//
// The turn of a linked character comes from its "Q2DGameFeature::Q2DCharacterVideoProperty"
// through the Q2DGameFeature::CharacterTurn interface, found by class name; while that
// property is not built or not attached, a linked entity without a graphics property has no
// turn.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/math/float2.h"
#include "foundation/math/matrix44.h"
#include "foundation/util/guid.h"
#include "foundation/util/string.h"
#include "game/entity.h"
#include "game/property.h"
#include "scene2d/q2dparticleentity.h"
#include "script/actions/setposition.h"

namespace Q2DGameFeature {

class Q2DParticleProperty : public Game::Property {
    VANTRIS_DECLARE_CLASS(Q2DParticleProperty)

    Q2DParticleProperty();
    ~Q2DParticleProperty() override;

    void RegisterAcceptedMessages() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    void DeclareAttributes() override;
    /// Begin-frame and render lists.
    void RegisterFrameCallbacks() override;
    /// Starts the effect when Q2DVisible is set.
    void OnActivate() override;
    void OnDeactivate() override;
    /// Stores the effect's place in Transform and takes the effect off the stage.
    void OnSave() override;
    /// Stores the same attributes; the effect plays on.
    void OnSaveKeepingLevel() override;
    /// Resolves the link once, follows it or steps a path movement, and hides the entity
    /// when a one-shot effect has ended.
    void OnBeginFrame() override;
    void OnRender() override;

    /// Creates the effect named by PTC and puts it on the world stage (nothing for an
    /// empty name).
    void CreateParticle();
    /// Takes the effect off the world stage and drops it.
    void ReleaseParticle();
    /// Looks up the entity named by Link and takes the offset to it.
    void ResolveLink();
    /// Places the effect at the linked entity's position plus the offset, turned with it.
    void FollowLink();
    /// One frame of the pending path movement.
    void StepMove();

    /// The effect name PTC gives: its file name without folder and extension.
    static String EffectNameOf(const String& ptc);

    const RefPtr<Q2D::Q2DParticleEntity>& GetParticle() const { return particle_; }
    const RefPtr<Game::Entity>& GetLinkedEntity() const { return linkedEntity_; }

private:
    /// The effect's place and, for a one-shot a script started, its hidden state, into the
    /// attributes.
    void WriteSavedState();
    /// The entity's Transform, or the identity when its category has none.
    matrix44 OwnTransform() const;

    bool shownByMessage_;
    RefPtr<Actions::SetPosition> pendingMove_;
    RefPtr<Q2D::Q2DParticleEntity> particle_;
    float2 linkOffset_;
    Guid linkGuid_;
    RefPtr<Game::Entity> linkedEntity_;
    bool createdAtActivation_;
    bool linkResolved_;
    bool repeat_;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::Q2DParticleProperty);
