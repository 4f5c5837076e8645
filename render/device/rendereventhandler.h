// Receiver of render events (device opened, closed, lost, restored).
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "render/device/renderevent.h"

namespace CoreGraphics {

class RenderEventHandler : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(RenderEventHandler)

    virtual void OnAttach() {}
    virtual void OnRemove() {}
    /// True when the handler acted on the event.
    virtual bool PutEvent(const RenderEvent&) { return false; }
};

}  // namespace CoreGraphics
