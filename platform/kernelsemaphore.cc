/*
 * Wraps an unnamed POSIX semaphore in a heap-allocated KernelSemaphore behind an opaque pointer,
 * which must go back to CloseKernelSemaphore. The release call posts once per count. Waiting
 * either blocks without limit or turns a relative timeout into an absolute CLOCK_MONOTONIC
 * deadline for sem_clockwait. Both waits resume after EINTR, so callers see only a taken count, a
 * time-out or a failure.
 */
#include "platform/kernelsemaphore.h"

#include <sched.h>
#include <semaphore.h>

#include <cerrno>
#include <ctime>
#include <new>

namespace Platform {

struct KernelSemaphore {
    sem_t sem;
};

KernelSemaphore* CreateKernelSemaphore(int32_t initialCount) {
    auto* semaphore = new (std::nothrow) KernelSemaphore;
    if (semaphore == nullptr) return nullptr;
    if (sem_init(&semaphore->sem, 0, static_cast<unsigned>(initialCount)) != 0) {
        delete semaphore;
        return nullptr;
    }
    return semaphore;
}

void CloseKernelSemaphore(KernelSemaphore* semaphore) {
    if (semaphore == nullptr) return;
    sem_destroy(&semaphore->sem);
    delete semaphore;
}

bool ReleaseKernelSemaphore(KernelSemaphore* semaphore, int32_t count) {
    if (semaphore == nullptr) return false;
    for (int32_t i = 0; i < count; i++) {
        if (sem_post(&semaphore->sem) != 0) return false;
    }
    return true;
}

SemaphoreWaitResult WaitKernelSemaphore(KernelSemaphore* semaphore, int32_t timeoutMs) {
    if (semaphore == nullptr) {
        // No semaphore could be created: give the processor away and let the caller retry.
        sched_yield();
        return SemaphoreWaitResult::TimedOut;
    }
    if (timeoutMs < 0) {
        // An interrupted wait is resumed: callers only see a count taken.
        while (sem_wait(&semaphore->sem) != 0) {
            if (errno != EINTR) return SemaphoreWaitResult::Failed;
        }
        return SemaphoreWaitResult::Signalled;
    }
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += timeoutMs / 1000;
    deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000;
    // Carries whole seconds: a current tv_nsec of 0.6 s plus 500 ms gives 1.1 s, so tv_sec goes up
    // one more and tv_nsec becomes 0.1 s.
    if (deadline.tv_nsec >= 1000000000) {
        deadline.tv_sec++;
        deadline.tv_nsec -= 1000000000;
    }
    while (sem_clockwait(&semaphore->sem, CLOCK_MONOTONIC, &deadline) != 0) {
        if (errno == ETIMEDOUT) return SemaphoreWaitResult::TimedOut;
        if (errno != EINTR) return SemaphoreWaitResult::Failed;
    }
    return SemaphoreWaitResult::Signalled;
}

}  // namespace Platform
