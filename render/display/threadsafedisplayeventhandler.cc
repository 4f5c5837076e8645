/*
 * PutEvent appends under lock_ and then signals signal_; HandlePendingEvents copies the queue out
 * under the same lock and calls HandleEvent for each copied event with the lock released.
 */
#include "render/display/threadsafedisplayeventhandler.h"

#include "foundation/threading/scopedlock.h"

VANTRIS_IMPLEMENT_CLASS(CoreGraphics::ThreadSafeDisplayEventHandler, "TDEH", CoreGraphics::DisplayEventHandler)

namespace CoreGraphics {

ThreadSafeDisplayEventHandler::ThreadSafeDisplayEventHandler()
    : pending_(8, 8), signal_(false), signalOnPut_(true), delivery_(8, 8) {}

bool ThreadSafeDisplayEventHandler::PutEvent(const DisplayEvent& event) {
    {
        Threading::ScopedLock lock(lock_);
        pending_.Append(event);
    }
    if (signalOnPut_) signal_.Signal();
    return false;
}

bool ThreadSafeDisplayEventHandler::HandleEvent(const DisplayEvent&) { return false; }

void ThreadSafeDisplayEventHandler::HandlePendingEvents() {
    {
        Threading::ScopedLock lock(lock_);
        // Copying then clearing under the lock lets HandleEvent run with the lock released, so a
        // handler that calls PutEvent doesn't block on it.
        delivery_ = pending_;
        pending_.Clear();
    }
    for (int32_t i = 0; i < delivery_.Size(); i++) HandleEvent(delivery_[i]);
}

}  // namespace CoreGraphics
