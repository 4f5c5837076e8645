// Counting semaphore of the kernel, created on demand and reached through an opaque
// handle. Used by the engine's recursive lock as the place where contending threads sleep.
#pragma once

#include <cstdint>

namespace Platform {

struct KernelSemaphore;

enum class SemaphoreWaitResult { Signalled, TimedOut, Failed };

/// A semaphore with the given initial count; counts stop at 0x7FFFFFFF. Null on failure.
KernelSemaphore* CreateKernelSemaphore(int32_t initialCount);
/// Closes the semaphore; no thread may still wait on it.
void CloseKernelSemaphore(KernelSemaphore* semaphore);
/// Raises the count by `count`, waking as many waiters. False when the count would
/// overflow or the semaphore is null.
bool ReleaseKernelSemaphore(KernelSemaphore* semaphore, int32_t count);
/// Takes one count, sleeping until one is there (`timeoutMs` < 0: no limit). A null
/// semaphore only yields the processor and reports a time-out.
SemaphoreWaitResult WaitKernelSemaphore(KernelSemaphore* semaphore, int32_t timeoutMs);

}  // namespace Platform
