// Q2DGameFeature::TextProperty: puts a text of the texts table into the scene. At activation
// it builds a Q2D::Q2DText from the entity's Transform, NormalSize, Colour, TextGuid, Font
// and Q2DItemRotation and shows it on "worldstage" when Q2DVisible (and the Container
// entity, when one is named) allow. Scripts show and hide it (SetVisibilityMsg) and fade it
// (Blend); the fade runs once a frame in OnRender and is what Actions::Blend waits on.
//
// The texts come from the texts manager, reached by name ("TextsManager", a later library)
// through Script::TextsPartner; without one every text is the not-found text.
#pragma once

#include "foundation/core/ptr.h"
#include "game/messages/q2dgraphicsfeature/blend.h"
#include "game/property.h"
#include "scene2d/animationstatus.h"
#include "scene2d/q2dtext.h"

namespace Q2DGameFeature {

class TextProperty : public Game::Property, public Q2D::AnimationStatus {
    VANTRIS_DECLARE_CLASS(TextProperty)

    TextProperty();
    ~TextProperty() override;

    void RegisterAcceptedMessages() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    void DeclareAttributes() override;
    /// Registers for OnRender (the entity's render list).
    void RegisterFrameCallbacks() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnLoad() override;
    /// Stores the end opacity of a running fade in BaseOpacity.
    void OnSave() override;
    /// Steps the running fade.
    void OnRender() override;

    /// Attaches the text to the world stage (true) or removes it (false).
    void SetShown(bool state);
    /// One frame of the fade; false once the fade is over.
    bool StepBlend();
    bool IsBlendFinished() const { return !isBlending; }
    /// The fade's answer to a waiting script action (any id: one fade runs at a time).
    bool IsAnimationFinished(const Guid& animationId) const override;

    /// The text shown from activation to deactivation; null outside that time.
    const RefPtr<Q2D::Q2DText>& GetTextEntity() const { return textEntity; }
    bool IsVisible() const { return isVisible; }

    /// The Colour attribute's text ("r.g.b.a", 0 to 255 each) as RGBA 0 to 1; fewer than
    /// four parts is a fatal content error.
    static float4 ParseColour(const String& text);

private:
    /// The container named by the entity's Container attribute, or null when there is none,
    /// it is nil or no such entity is attached. `named` tells whether a valid Guid was given.
    RefPtr<Game::Entity> FindContainer(bool& named) const;

    RefPtr<Q2D::Q2DText> textEntity;
    bool isVisible;
    bool isBlending;
    RefPtr<Q2DGraphicsFeature::Blend> pendingBlend;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::TextProperty);
