// HotSpotPopupPropertyBase: a hotspot that, in place of the mouse-in particle, shows a short
// label (PopUpMessage, a text id of the texts table) left of and below the cursor on a framed
// background while the mouse is over it, fading in over half a second of game time.
//
// The frame is five elements of the play screen's "buttons" view ("popup_background_left",
// "_right", "_top", "_bottom", "_quad"), found through Script::PlayScreenPartner under
// "QuarvelWorldPlayScreenView"; a missing element (or no play screen) is skipped. Texts come
// from "TextsManager" (Script::TextsPartner), measurements from "FontManager"
// (Script::FontPartner); without a texts manager there is no popup.
#pragma once

#include "properties/hotspotpropertybase.h"
#include "script/partners/playscreenpartner.h"

class HotSpotPopupPropertyBase : public HotSpotPropertyBase {
public:
    HotSpotPopupPropertyBase();
    ~HotSpotPopupPropertyBase() override;

    void OnActivate() override;
    void OnDeactivate() override;
    /// UpdatePopup, then the hotspot's frame step.
    void OnBeginFrame() override;
    void OnMouseIn() override;
    void OnMouseOut() override;

    /// Builds the label and finds the background elements.
    virtual void ShowPopup();
    /// Places the label at the cursor, steps its fade and lays out the background.
    virtual void UpdatePopup();

    float GetPopupFadeTime() const { return popupFadeTime; }
    const String& GetPopupText() const { return popupText; }

    static constexpr float FadeSeconds = 0.5f;
    static constexpr float TextBoxWidth = 350.0f;
    static constexpr float TextBoxHeight = 100.0f;

private:
    enum Piece { Left, Right, Bottom, Top, Quad, NumPieces };
    /// The text's extent in its font inside the label's box at (x, y).
    float4 Measure(float x, float y) const;
    void SetPiecesVisible(bool visible);

    RefPtr<Script::ScreenElement> pieces[NumPieces];
};
