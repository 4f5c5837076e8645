// QuarvelWorldPlayScreenButtons: the play screen's "buttons" window. Runs the menu button and
// the hint button ("talisman"), which asks the game for a hint and then recharges behind a
// growing bar; keeps the button's state as scripts set it and saves it in "HintSave".
#pragma once

#include "coreui/element.h"
#include "coreui/elements/particleelement.h"
#include "coreui/uievent.h"
#include "foundation/core/ptr.h"
#include "foundation/util/string.h"
#include "screens/views/viewmanager.h"

class QuarvelWorldPlayScreenButtons : public ViewManager {
    VANTRIS_DECLARE_CLASS(QuarvelWorldPlayScreenButtons)
public:
    /// Recharge times of the hint button, in seconds.
    static constexpr float RefillSeconds = 45.0f;
    static constexpr float CheatRefillSeconds = 5.0f;

    QuarvelWorldPlayScreenButtons();
    ~QuarvelWorldPlayScreenButtons() override;

    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// Finds and prepares the window's elements; the hint button starts hidden and disabled.
    void OnActivate() override;
    void OnDeactivate() override;
    /// Debug keys, the saved state, the end of a recharge.
    void OnFrame() override;
    void OnLoad() override;
    void OnSave() override;
    void OnResetGame() override;

    void OnMenuEvent(const CoreUI::UIEvent& event);
    void OnHintEvent(const CoreUI::UIEvent& event);
    /// The bar grows from its bottom edge to its full height over `seconds`; the button is
    /// disabled meanwhile.
    void StartRefill(float seconds);
    /// Stops a recharge and puts the bar back to its full size, hidden.
    void ResetFill();
    /// Re-enables the button once the bar's animation has ended.
    void CheckRefill();
    /// H asks for a hint every frame it is held, Q shows the hint button; both only with the
    /// "cheats" token.
    void CheckDebugKeys();
    void RestoreState();
    /// Applies a saved "HintSave" text: its first piece is the button's visibility and
    /// enabled state. A first piece that is no bool text reads as false.
    void ApplySavedState(const String& text);
    /// "true;" or "false;" after the hint button's visibility up its parent chain.
    String SaveStateText() const;
    void SaveState();

    bool IsRefilling() const { return refilling_; }
    bool IsStateRestored() const { return stateRestored_; }
    bool IsHintVisible() const { return hintVisible_; }
    bool IsHintEnabled() const { return hintEnabled_; }
    const RefPtr<CoreUI::Element>& GetHintButton() const { return hintButton_; }
    const RefPtr<CoreUI::ParticleElement>& GetReadyEffect() const { return readyEffect_; }

private:
    RefPtr<CoreUI::Element> FindElement(const char* id) const;
    void SetHintState(bool visible, bool enabled);

    bool stateRestored_;
    RefPtr<CoreUI::Element> hintButton_;
    bool hintVisible_;
    bool hintEnabled_;
    bool refilling_;
    RefPtr<CoreUI::Element> hintFill_;
    RefPtr<CoreUI::ParticleElement> readyEffect_;
    float2 fillPosition_;
    float4 fillUV_;
    float2 fillSize_;
};

VANTRIS_REGISTER_CLASS(QuarvelWorldPlayScreenButtons);
