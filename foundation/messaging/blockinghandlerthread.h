// BlockingHandlerThread: a handler thread that sleeps on its message queue until messages
// or a stop request arrive (or, with a wait time-out, at least that often), handles
// everything queued, then gives each handler its DoWork call. The IO and sound threads.
#pragma once

#include <cstdint>

#include "foundation/messaging/handlerthreadbase.h"
#include "foundation/threading/safequeue.h"

namespace Messaging {

class BlockingHandlerThread : public HandlerThreadBase {
    VANTRIS_DECLARE_CLASS(BlockingHandlerThread)

    BlockingHandlerThread();
    /// Stops a running thread while this class's WakeUp still exists.
    ~BlockingHandlerThread() override;

    /// Milliseconds the loop sleeps at most without messages; 0 or less: no limit.
    void SetWaitTimeout(int32_t milliseconds) { waitTimeout_ = milliseconds; }
    int32_t GetWaitTimeout() const { return waitTimeout_; }

    /// Wakes the loop so that it sees a stop request.
    void WakeUp() override;
    /// The thread's loop.
    void DoWork() override;
    void AddMessage(const RefPtr<Message>& msg) override;
    void CancelMessage(const RefPtr<Message>& msg) override;

private:
    int32_t waitTimeout_ = 0;
    SafeQueue<RefPtr<Message>> msgQueue_;
};

}  // namespace Messaging
