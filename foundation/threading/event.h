// An event that threads signal and wait on: auto-reset (a wait consumes the signal and
// releases one waiter) or manual-reset. Used by threads, handler threads and queues.
#pragma once

#include <atomic>
#include <cstdint>

namespace Threading {

class Event {
public:
    /// Not signalled at first; auto-reset unless `manualReset`.
    explicit Event(bool manualReset = false);
    ~Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Sets the event; an auto-reset event releases one waiter, a manual one all of them.
    void Signal();
    /// Clears a manual-reset event.
    void Reset();
    /// Waits until signalled.
    void Wait();
    /// Waits at most `milliseconds` (negative: no limit); true when signalled before the time-out.
    bool WaitTimeout(int32_t milliseconds);
    /// WaitTimeout(0): tests the event without blocking (and consumes an auto-reset signal).
    bool Peek() { return WaitTimeout(0); }

private:
    bool TryConsume();
    bool WaitUntil(int64_t deadlineNs);

    // Bit 0: signalled; the bits above count the sleeping waiters, so Signal needs one
    // atomic operation and looks at nothing in the event after it.
    std::atomic<uint32_t> state_;
    bool manualReset_;
};

}  // namespace Threading
