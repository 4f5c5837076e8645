// Queues the display device's events and, once per frame, turns each into at most one
// input event for the input server; a close request becomes the server's quit request.
#pragma once

#include "render/display/threadsafedisplayeventhandler.h"

namespace Win32 {

class Win32InputDisplayEventHandler : public CoreGraphics::ThreadSafeDisplayEventHandler {
    VANTRIS_DECLARE_CLASS(Win32InputDisplayEventHandler)

    /// True when an input event was put to the input server.
    bool HandleEvent(const CoreGraphics::DisplayEvent& event) override;
};

}  // namespace Win32
