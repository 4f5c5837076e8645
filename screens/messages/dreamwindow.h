// DreamWindow: the "Dream" window; it behaves as the plain message window,
// its look comes from its layout.
#pragma once

#include "coreui/textwindow.h"

class DreamWindow : public CoreUI::TextWindow {
    VANTRIS_DECLARE_CLASS(DreamWindow)
public:
    DreamWindow();
    ~DreamWindow() override;
};

VANTRIS_REGISTER_CLASS(DreamWindow);
