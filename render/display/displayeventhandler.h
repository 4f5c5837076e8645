// Receiver of display events attached to the display device. The base handles each event
// at once (HandleEvent, which takes nothing here).
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "render/display/displayevent.h"

namespace CoreGraphics {

class DisplayEventHandler : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(DisplayEventHandler)

    /// Called when attached to and removed from the display device.
    virtual void OnAttach() {}
    virtual void OnRemove() {}
    /// Called for every display event; true when handled.
    virtual bool PutEvent(const DisplayEvent& event);
    virtual bool HandleEvent(const DisplayEvent& event);
};

}  // namespace CoreGraphics
