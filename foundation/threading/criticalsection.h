// The engine's recursive lock. Uncontended, Enter and Leave are one compare-exchange and
// a few stores; a contended Enter spins first (on a multi-processor machine) and then
// sleeps on a semaphore that the lock creates at its first real contention.
// A member of the object it guards; callers pair Enter and Leave within one function.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/kernelthread.h"

namespace Platform {
struct KernelSemaphore;
}

namespace Threading {

class CriticalSection {
public:
    /// Spin count 4096, or 0 on a one-processor machine.
    CriticalSection();
    /// With an explicit spin count (0: a contended Enter goes straight to the semaphore).
    explicit CriticalSection(uint32_t spinCount);
    ~CriticalSection();
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter() {
        uint32_t me = Platform::CurrentKernelThreadId();
        if (owner_.load(std::memory_order_relaxed) != me) {
            uint32_t expected = 0;
            if (!owner_.compare_exchange_strong(expected, me, std::memory_order_acquire,
                                                std::memory_order_relaxed)) {
                EnterContended(me);
            }
        }
        recursion_++;
    }

    /// Only by the owner.
    void Leave() {
        if (--recursion_ != 0) return;
        // Sequentially consistent: the following read of the waiter count must not be
        // ordered before this store, or a thread that announced itself just then would
        // miss its wake-up and sleep with the lock free.
        owner_.store(0, std::memory_order_seq_cst);
        if (waiters_.load(std::memory_order_seq_cst) >= 1) WakeOneWaiter();
    }

    /// Id of the holding thread, 0 when free.
    uint32_t GetOwner() const { return owner_.load(std::memory_order_relaxed); }
    uint32_t GetSpinCount() const { return spinCount_; }
    /// Whether a contention has created the semaphore.
    bool HasSemaphore() const { return semaphore_.load() != nullptr; }

private:
    void EnterContended(uint32_t me);
    void WakeOneWaiter();
    Platform::KernelSemaphore* InstallSemaphore();

    std::atomic<uint32_t> owner_;
    uint32_t spinCount_;
    std::atomic<int32_t> waiters_;
    std::atomic<Platform::KernelSemaphore*> semaphore_;
    uint32_t recursion_;
};

}  // namespace Threading
