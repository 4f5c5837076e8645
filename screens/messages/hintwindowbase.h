// HintWindowBase: a message window that fades in over 0.2 seconds above the play screen's
// hint button and may be dismissed at any time.
#pragma once

#include "coreui/textwindow.h"

class HintWindowBase : public CoreUI::TextWindow {
    VANTRIS_DECLARE_CLASS(HintWindowBase)
public:
    static constexpr float FadeInSeconds = 0.2f;
    /// Draw base of the window and order of its text: just above the hint button (1900000)
    /// and below its recharge bar (1900020).
    static constexpr int32_t HintDrawBase = 1800000;
    static constexpr int32_t HintTextOrder = 1900001;

    HintWindowBase();
    ~HintWindowBase() override;

    void ShowText() override;
    bool IsDone() const override { return true; }

    /// Makes the canvas transparent, shows the text, then fades the canvas in.
    static void ShowFadingIn(CoreUI::BaseTextWindow& shown, const RefPtr<CoreUI::Window>& window);
};

VANTRIS_REGISTER_CLASS(HintWindowBase);
