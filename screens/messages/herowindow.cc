/*
 * Registers HeroWindow; portrait and slide come from AvatarHeroWindow.
 */
#include "screens/messages/herowindow.h"

VANTRIS_IMPLEMENT_CLASS(HeroWindow, "HEWW", AvatarHeroWindow)

HeroWindow::HeroWindow() = default;

HeroWindow::~HeroWindow() = default;
