// Q2DGameFeature::ZoomSpotProperty: the feedback of a scene area that leads to a closer view
// of part of the scene. While the mouse is over it, its picture is shown and pulses; a click
// plays the zoom sound; a Q2DGameFeature::HighLight (sent to itself when the player presses
// L and the spot is enabled) makes it pulse for four seconds of game time. It answers
// Q2DGameFeature::FindZoomContainer for the container it leads to (ToContainer). It opens
// nothing itself and switches no level.
//
// The sound goes to the sound manager ("SoundManager") when one is attached.
#pragma once

#include "foundation/util/guid.h"
#include "game/property.h"

namespace Q2DGameFeature {

class ZoomSpotProperty : public Game::Property {
    VANTRIS_DECLARE_CLASS(ZoomSpotProperty)

    ZoomSpotProperty();
    ~ZoomSpotProperty() override;

    /// Also reads ToContainer, so the spot can answer before it is activated.
    void RegisterAcceptedMessages() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    void DeclareAttributes() override;
    /// The begin-frame list.
    void RegisterFrameCallbacks() override;
    void OnActivate() override;
    void OnDeactivate() override;
    /// The key L, the pulse and the end of a hint.
    void OnBeginFrame() override;

    virtual void OnMouseIn();
    virtual void OnMouseOut();
    /// Shows the picture and starts the pulse, or hides it and resets the pulse.
    virtual void SetHighlighted(bool on);
    /// Pulses for four seconds of game time.
    virtual void OnHighLight(const RefPtr<Messaging::Message>& msg);

    void PlayZoomSound();
    /// Answers with the own Guid when the asked container is the one the spot leads to.
    void AnswerFindZoomContainer(const RefPtr<Messaging::Message>& msg);
    /// A HighLight to the own entity when L went down in this frame and the spot is enabled.
    void CheckHighlightKey();

    bool IsHighlighted() const { return isHighlighted; }
    bool IsHintHighlighted() const { return isHintHighlighted; }
    float GetPulseFactor() const { return pulseFactor; }
    const Guid& GetToContainer() const { return toContainer; }

private:
    bool isHighlighted;
    float pulseFactor;
    float pulseTime;
    float pulsePeriod;
    bool isHintHighlighted;
    Guid toContainer;
    double highlightStartTime;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::ZoomSpotProperty);
