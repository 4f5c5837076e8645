/*
 * Registers HintWindow; fading and dismissal come from HintWindowBase.
 */
#include "screens/messages/hintwindow.h"

VANTRIS_IMPLEMENT_CLASS(HintWindow, "HIWW", HintWindowBase)

HintWindow::HintWindow() = default;

HintWindow::~HintWindow() = default;
