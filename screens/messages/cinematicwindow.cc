/*
 * Registers CinematicWindow; all behaviour comes from TextWindow.
 */
#include "screens/messages/cinematicwindow.h"

VANTRIS_IMPLEMENT_CLASS(CinematicWindow, "CIWW", CoreUI::TextWindow)

CinematicWindow::CinematicWindow() = default;

CinematicWindow::~CinematicWindow() = default;
