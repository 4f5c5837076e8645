/*
 * Gives BaseTextWindow a class record of its own, with default construction.
 */
#include "coreui/textwindow.h"

VANTRIS_IMPLEMENT_CLASS(CoreUI::TextWindow, "TEWW", CoreUI::BaseTextWindow)

namespace CoreUI {

TextWindow::TextWindow() = default;

TextWindow::~TextWindow() = default;

}  // namespace CoreUI
