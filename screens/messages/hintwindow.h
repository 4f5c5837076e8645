// HintWindow: the "Hint" window: a hint text that fades in and may be
// dismissed at once.
#pragma once

#include "screens/messages/hintwindowbase.h"

class HintWindow : public HintWindowBase {
    VANTRIS_DECLARE_CLASS(HintWindow)
public:
    HintWindow();
    ~HintWindow() override;
};

VANTRIS_REGISTER_CLASS(HintWindow);
