#include "foundation/threading/criticalsection.h"

#include "platform/kernelsemaphore.h"

namespace Threading {

namespace {
uint32_t DefaultSpinCount() {
    static const uint32_t count = Platform::ProcessorCount() > 1 ? 4096u : 0u;
    return count;
}
}  // namespace

CriticalSection::CriticalSection() : CriticalSection(DefaultSpinCount()) {}

CriticalSection::CriticalSection(uint32_t spinCount)
    : owner_(0), spinCount_(spinCount), waiters_(0), semaphore_(nullptr), recursion_(0) {}

CriticalSection::~CriticalSection() { Platform::CloseKernelSemaphore(semaphore_.load()); }

Platform::KernelSemaphore* CriticalSection::InstallSemaphore() {
    Platform::KernelSemaphore* installed = semaphore_.load();
    if (installed != nullptr) return installed;
    Platform::KernelSemaphore* mine = Platform::CreateKernelSemaphore(0);
    if (semaphore_.compare_exchange_strong(installed, mine)) return mine;
    // Another thread installed its semaphore first: use that one.
    Platform::CloseKernelSemaphore(mine);
    return installed;
}

void CriticalSection::EnterContended(uint32_t me) {
    for (uint32_t attempt = 0; attempt < spinCount_; attempt++) {
        // Reading first keeps the spinning threads from taking the cache line away from
        // the owner; an attempt on a held lock would fail anyway.
        uint32_t expected = 0;
        if (owner_.load(std::memory_order_relaxed) == 0 &&
            owner_.compare_exchange_strong(expected, me, std::memory_order_acquire, std::memory_order_relaxed)) {
            return;
        }
        Platform::SpinPause();
    }

    Platform::KernelSemaphore* semaphore = InstallSemaphore();
    // Each turn announces the thread once before it sleeps; a Leave that sees an
    // announcement takes it back and releases the semaphore once.
    bool announce = true;
    for (;;) {
        if (announce) waiters_.fetch_add(1);
        uint32_t expected = 0;
        if (owner_.compare_exchange_strong(expected, me)) break;
        switch (Platform::WaitKernelSemaphore(semaphore, -1)) {
            case Platform::SemaphoreWaitResult::Signalled: announce = true; break;
            case Platform::SemaphoreWaitResult::TimedOut: announce = false; break;
            case Platform::SemaphoreWaitResult::Failed: break;
        }
    }
    waiters_.fetch_sub(1);
}

void CriticalSection::WakeOneWaiter() {
    waiters_.fetch_sub(1);
    Platform::ReleaseKernelSemaphore(semaphore_.load(), 1);
}

}  // namespace Threading
