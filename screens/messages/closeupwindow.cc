/*
 * Registers CloseUpWindow; all behaviour comes from BaseTextWindow.
 */
#include "screens/messages/closeupwindow.h"

VANTRIS_IMPLEMENT_CLASS(CloseUpWindow, "CUWW", CoreUI::BaseTextWindow)

CloseUpWindow::CloseUpWindow() = default;

CloseUpWindow::~CloseUpWindow() = default;
