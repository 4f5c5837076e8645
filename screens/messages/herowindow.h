// HeroWindow: the "Hero" window: the player's own remarks slide in with a
// portrait.
#pragma once

#include "screens/messages/avatarherowindow.h"

class HeroWindow : public AvatarHeroWindow {
    VANTRIS_DECLARE_CLASS(HeroWindow)
public:
    HeroWindow();
    ~HeroWindow() override;
};

VANTRIS_REGISTER_CLASS(HeroWindow);
