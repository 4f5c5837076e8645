// TutorialWindowBase: the "Tutorial" window: fades in over 0.2 seconds and gives the scene
// its mouse back (a hero window may have blocked it), so the player can do what it asks.
#pragma once

#include "coreui/textwindow.h"

class TutorialWindowBase : public CoreUI::TextWindow {
    VANTRIS_DECLARE_CLASS(TutorialWindowBase)
public:
    TutorialWindowBase();
    ~TutorialWindowBase() override;

    void ShowText() override;
};

VANTRIS_REGISTER_CLASS(TutorialWindowBase);
