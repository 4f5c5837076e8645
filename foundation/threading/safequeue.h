// SafeQueue: a locked queue that signals an event when an item arrives, so a consumer
// thread can sleep until there is work. Producers never wait for the consumer: it takes
// everything queued in one locked copy. Used for handler-thread messages and display events.
#pragma once

#include <cstdint>

#include "foundation/threading/criticalsection.h"
#include "foundation/threading/event.h"
#include "foundation/util/array.h"

template <class T>
class SafeQueue {
public:
    SafeQueue() = default;
    SafeQueue(const SafeQueue&) = delete;
    SafeQueue& operator=(const SafeQueue&) = delete;

    /// Appends the item; the event is signalled after the lock is left.
    void Enqueue(const T& item) {
        lock_.Enter();
        items_.Append(item);
        lock_.Leave();
        if (signalling_) event_.Signal();
    }

    /// Appends every queued item to `out` and empties the queue.
    void DequeueAll(Array<T>& out) {
        lock_.Enter();
        for (int32_t i = 0; i < items_.Size(); i++) out.Append(items_[i]);
        items_.Clear();
        lock_.Leave();
    }

    bool IsEmpty() {
        lock_.Enter();
        bool empty = items_.IsEmpty();
        lock_.Leave();
        return empty;
    }

    int32_t Size() {
        lock_.Enter();
        int32_t size = items_.Size();
        lock_.Leave();
        return size;
    }

    /// Sleeps until an item arrives or Signal is called; returns at once while items are queued.
    void Wait() {
        if (signalling_ && IsEmpty()) event_.Wait();
    }
    /// As Wait, for at most `milliseconds`.
    void Wait(int32_t milliseconds) {
        if (signalling_ && IsEmpty()) event_.WaitTimeout(milliseconds);
    }

    /// Wakes a waiting consumer without an item.
    void Signal() { event_.Signal(); }

    /// Removes every entry equal to `item`.
    void Erase(const T& item) {
        lock_.Enter();
        for (int32_t i = items_.Size() - 1; i >= 0; i--) {
            if (items_[i] == item) items_.EraseIndex(i);
        }
        lock_.Leave();
    }

private:
    Array<T> items_;
    Threading::CriticalSection lock_;
    Threading::Event event_;
    // Nothing turns it off; kept so Wait never blocks a queue that does not signal.
    bool signalling_ = true;
};
