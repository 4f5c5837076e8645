/*
 * Registers DreamWindow; all behaviour comes from TextWindow.
 */
#include "screens/messages/dreamwindow.h"

VANTRIS_IMPLEMENT_CLASS(DreamWindow, "DRWW", CoreUI::TextWindow)

DreamWindow::DreamWindow() = default;

DreamWindow::~DreamWindow() = default;
