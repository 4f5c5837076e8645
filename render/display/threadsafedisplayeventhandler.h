// A display-event handler that queues events under a lock (from any thread) and delivers
// them in arrival order when its owner calls HandlePendingEvents. The queue and the
// delivery list keep their storage, so a steady frame allocates nothing.
#pragma once

#include "foundation/threading/criticalsection.h"
#include "foundation/threading/event.h"
#include "foundation/util/array.h"
#include "render/display/displayeventhandler.h"

namespace CoreGraphics {

class ThreadSafeDisplayEventHandler : public DisplayEventHandler {
    VANTRIS_DECLARE_CLASS(ThreadSafeDisplayEventHandler)

    ThreadSafeDisplayEventHandler();

    /// Queues the event; false (a queued event is never reported handled).
    bool PutEvent(const DisplayEvent& event) override;
    bool HandleEvent(const DisplayEvent& event) override;
    /// Delivers every event queued so far to HandleEvent; events put meanwhile wait.
    void HandlePendingEvents();

private:
    Array<DisplayEvent> pending_;
    Threading::CriticalSection lock_;
    Threading::Event signal_;
    bool signalOnPut_;
    Array<DisplayEvent> delivery_;
};

}  // namespace CoreGraphics
