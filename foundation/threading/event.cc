#include "foundation/threading/event.h"

#include "platform/futex.h"

namespace Threading {

namespace {
constexpr uint32_t signalledBit = 1;
constexpr uint32_t waiterUnit = 2;
}  // namespace

Event::Event(bool manualReset) : state_(0), manualReset_(manualReset) {}

void Event::Signal() {
    uint32_t old = state_.fetch_or(signalledBit);
    if ((old & signalledBit) == 0 && old >= waiterUnit) {
        Platform::FutexWake(state_, manualReset_ ? INT32_MAX : 1);
    }
}

void Event::Reset() { state_.fetch_and(~signalledBit); }

bool Event::TryConsume() {
    uint32_t value = state_.load();
    while ((value & signalledBit) != 0) {
        if (manualReset_) return true;
        if (state_.compare_exchange_weak(value, value & ~signalledBit)) return true;
    }
    return false;
}

bool Event::WaitUntil(int64_t deadlineNs) {
    for (;;) {
        if (TryConsume()) return true;
        if (deadlineNs >= 0 && Platform::MonotonicNanoseconds() >= deadlineNs) return false;
        uint32_t value = state_.fetch_add(waiterUnit) + waiterUnit;
        bool timedOut = false;
        // A signal or another waiter arriving between the add and the sleep changes the
        // word, so the kernel returns at once and the loop re-checks.
        if ((value & signalledBit) == 0) timedOut = !Platform::FutexWait(state_, value, deadlineNs);
        state_.fetch_sub(waiterUnit);
        if (timedOut) return TryConsume();
    }
}

void Event::Wait() { WaitUntil(-1); }

bool Event::WaitTimeout(int32_t milliseconds) {
    if (milliseconds == 0) return TryConsume();
    // A negative time-out reads as the platform's "infinite" (all bits set).
    if (milliseconds < 0) return WaitUntil(-1);
    return WaitUntil(Platform::MonotonicNanoseconds() + static_cast<int64_t>(milliseconds) * 1000000);
}

}  // namespace Threading
