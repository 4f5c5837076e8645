// Q2DGameFeature::AreaSwitchSpotProperty: a scene area that leads to another level (a door,
// a path). A click asks the base game unit to switch to the level named in Q2DTargetScreen.
// While the mouse is over it, its picture is shown and pulses and a tooltip near the cursor
// shows the target level's title; a Q2DGameFeature::HighLight (the levels manager's hint)
// makes the picture pulse for four seconds of game time without the title.
//
// Seams: the tooltip is the element "switchlevel_tooltip" of the play screen's "buttons"
// view, found through Script::PlayScreenPartner ("QuarvelWorldPlayScreenView"); without it
// the title still follows the cursor in a box of DefaultTooltipSize. The title comes from
// the texts manager (Script::TextsPartner), its width from the font manager
// (Script::FontPartner), the font and colour from the configuration ("switchspot").
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/math/float2.h"
#include "game/property.h"
#include "scene2d/q2dtext.h"
#include "script/partners/playscreenpartner.h"

namespace Q2DGameFeature {

class AreaSwitchSpotProperty : public Game::Property {
    VANTRIS_DECLARE_CLASS(AreaSwitchSpotProperty)

    AreaSwitchSpotProperty();
    ~AreaSwitchSpotProperty() override;

    void RegisterAcceptedMessages() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    void DeclareAttributes() override;
    /// The begin-frame list.
    void RegisterFrameCallbacks() override;
    void OnActivate() override;
    void OnDeactivate() override;
    /// Places the tooltip and the title at the cursor, steps the pulse and ends a hint.
    void OnBeginFrame() override;
    void OnRenderDebug() override {}

    /// The title text, set up at the mouse position; not on the stage yet.
    RefPtr<Q2D::Q2DText> CreateTitleText();
    /// The target level's title from the texts table, "" when the level or its title is unknown.
    String GetTargetLevelTitle() const;
    /// Puts the title and the tooltip up (widened to fit the title) or takes them down.
    void ShowTitle(bool show);
    /// Shows the picture and starts the pulse, or hides it and resets the pulse.
    void SetHighlighted(bool on);
    void OnMouseIn();
    void OnMouseOut();

    bool IsHighlighted() const { return isHighlighted; }
    bool IsHintHighlighted() const { return isHintHighlighted; }
    float GetPulseFactor() const { return pulseFactor; }
    const RefPtr<Q2D::Q2DText>& GetTitleText() const { return titleText; }
    /// The tooltip's place and size (the element's when there is one).
    float2 GetTooltipPosition() const { return tooltipPosition; }
    float2 GetTooltipSize() const;

    /// The tooltip's size when the play screen has no "switchlevel_tooltip".
    static const float2 DefaultTooltipSize;

private:
    void SetTooltipSize(const float2& size);
    void SetTooltipVisible(bool visible);

    RefPtr<Q2D::Q2DText> titleText;
    float pulseFactor;
    float pulseTime;
    float pulsePeriod;
    bool isHighlighted;
    double highlightStartTime;
    bool isHintHighlighted;
    RefPtr<Script::ScreenElement> tooltipElement;
    float2 tooltipDefaultSize;
    // The element (null without one), and the tooltip's own size and place, kept also when
    // there is no element.
    Script::ScreenElement* tooltip;
    // Whether this spot put the tooltip up (and so takes it down).
    bool tooltipShown;
    float2 tooltipSize;
    float2 tooltipPosition;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::AreaSwitchSpotProperty);
