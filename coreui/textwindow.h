// TextWindow: the default message window; a BaseTextWindow with a class record of its own,
// so "windows.xml" and the message manager can name it.
#pragma once

#include "coreui/basetextwindow.h"

namespace CoreUI {

class TextWindow : public BaseTextWindow {
    VANTRIS_DECLARE_CLASS(TextWindow)
public:
    TextWindow();
    ~TextWindow() override;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::TextWindow);
