// Turns the render messages of the CoreUI widget library (and the cursor-element messages
// of the graphics interface) into calls on the thread's UI renderer. The graphics handler
// hands it every message it does not handle itself; everything runs on the main thread.
#pragma once

#include "foundation/interface/interfacehandlerbase.h"

class CoreUIGraphicsHandler : public Interface::InterfaceHandlerBase {
    VANTRIS_DECLARE_CLASS(CoreUIGraphicsHandler)

public:
    /// True for the CoreUI render messages and the three cursor-element messages.
    bool HandleMessage(const RefPtr<Messaging::Message>& msg) override;
};

VANTRIS_REGISTER_CLASS(CoreUIGraphicsHandler);
