// A message box drawn with Xlib in the core font "fixed", which every X server has (a
// server with nothing but its built-in fonts too, such as a bare Xvfb). Shown in the
// calling thread, without a child process. Modal: returns once closed with its OK button,
// Return, Escape, Space or the window manager's close button. A question has the buttons
// Yes and No instead: Y answers Yes; N, Escape and the close button answer No.
#pragma once

namespace Platform {

/// Shows the box on the display that DISPLAY names, above `parentWindow` (an X11 window
/// id, 0 for none), with a stop sign when `error`. False when no display could be reached
/// or the font is missing: nothing was shown. With `question` the box asks, and `yes`
/// (when given) tells whether it was answered Yes.
bool ShowX11MessageBox(const char* title, const char* text, bool error, unsigned long parentWindow,
                       bool question = false, bool* yes = nullptr);

}  // namespace Platform
