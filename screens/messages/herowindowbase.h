// HeroWindowBase: a message window that slides up from below its place when it shows and
// back down when it hides. While it slides in, the scene and the interface take no mouse
// input (unless the escape or options overlay is up); at rest the interface reacts again
// while the scene stays blocked until the message manager closes the window.
#pragma once

#include "coreui/textwindow.h"

class HeroWindowBase : public CoreUI::TextWindow {
    VANTRIS_DECLARE_CLASS(HeroWindowBase)
public:
    /// How far below its place the window starts and ends its slide, in pixels.
    static constexpr float SlideDistance = 200.0f;
    static constexpr float SlideInSeconds = 0.5f;
    static constexpr float SlideOutSeconds = 0.3f;

    HeroWindowBase();
    ~HeroWindowBase() override;

    void OnFrame() override;
    void OnSave() override;
    void ShowText() override;
    /// The first call starts the slide-out; a second one during the slide hides at once.
    void HideText() override;

    bool IsSlidingOut() const { return slidingOut; }

protected:
    bool IsShowing() const;
    /// The canvas animator of the slide-in (not yet set on the canvas).
    RefPtr<CoreUI::UIAnimator> MakeSlideIn() const;
    /// Sets the scene input manager's blocked flag.
    static void BlockScene(bool blocked);
    static void EnableInterface(bool enabled);

    bool slidingOut;
};

VANTRIS_REGISTER_CLASS(HeroWindowBase);
