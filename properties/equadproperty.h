// Q2DGameFeature::EQuadProperty: draws a plain coloured rectangle in a scene (a dark
// backdrop, a tinted area, a frame behind a puzzle). Colour, opacity, place, size and depth
// come from the entity's Colour, BaseOpacity, Transform and NormalSize; scripts show and
// hide it (SetVisibilityMsg), fade it (Blend, stepped once a frame in OnBeginFrame; what
// Actions::Blend waits on) and enable or disable it (Actions::SetEnable).
//
// A click on the rectangle goes to the mini-games manager, a later library reached by name
// ("MiniGamesManager") through Script::Partners; without one the click goes nowhere.
#pragma once

#include "foundation/core/ptr.h"
#include "game/messages/q2dgraphicsfeature/blend.h"
#include "game/property.h"
#include "scene2d/animationstatus.h"
#include "scene2d/q2dquad.h"

namespace Q2DGameFeature {

class EQuadProperty : public Game::Property, public Q2D::AnimationStatus {
    VANTRIS_DECLARE_CLASS(EQuadProperty)

    EQuadProperty();
    ~EQuadProperty() override;

    void RegisterAcceptedMessages() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    void DeclareAttributes() override;
    /// Registers for OnBeginFrame and OnRender.
    void RegisterFrameCallbacks() override;
    /// Builds the quad and shows it when Q2DVisible.
    void OnActivate() override;
    void OnDeactivate() override;
    void OnLoad() override;
    /// Stores the end opacity of a running fade in BaseOpacity.
    void OnSave() override;
    /// Steps the running fade.
    void OnBeginFrame() override;
    void OnRender() override;

    /// A BaseOpacity below 255 replaces the colour's alpha.
    void ApplyBaseOpacity();
    /// One frame of the fade; false once the fade is over.
    bool StepBlend();
    bool IsBlendFinished() const { return !isBlending; }
    /// The fade's answer to a waiting script action (any id: one fade runs at a time).
    bool IsAnimationFinished(const Guid& animationId) const override;

    /// The rectangle from activation to deactivation; null outside that time.
    const RefPtr<Q2D::Q2DQuad>& GetQuad() const { return quad; }
    bool IsVisible() const { return isVisible; }

private:
    void SetShown(bool state);

    RefPtr<Q2D::Q2DQuad> quad;
    bool isVisible;
    bool isBlending;
    RefPtr<Q2DGraphicsFeature::Blend> pendingBlend;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::EQuadProperty);
