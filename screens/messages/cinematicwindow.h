// CinematicWindow: a plain message window under a name of its own, for layouts
// that want to name it; the message manager shows "Cinematic" texts in a TextWindow.
#pragma once

#include "coreui/textwindow.h"

class CinematicWindow : public CoreUI::TextWindow {
    VANTRIS_DECLARE_CLASS(CinematicWindow)
public:
    CinematicWindow();
    ~CinematicWindow() override;
};

VANTRIS_REGISTER_CLASS(CinematicWindow);
