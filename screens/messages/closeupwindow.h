// CloseUpWindow: the "CloseUp" window: a framed window that stays open under
// the messages that follow it; its title keeps the message text out of it.
#pragma once

#include "coreui/basetextwindow.h"

class CloseUpWindow : public CoreUI::BaseTextWindow {
    VANTRIS_DECLARE_CLASS(CloseUpWindow)
public:
    CloseUpWindow();
    ~CloseUpWindow() override;
};

VANTRIS_REGISTER_CLASS(CloseUpWindow);
