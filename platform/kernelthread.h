// Kernel threads over POSIX: start with a stack size, join, ids, kernel-side names,
// priorities, processor count and the spin-wait hint. Used by the engine's thread class
// and its lock; the engine keeps full thread names itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Platform {

struct KernelThread;

using KernelThreadRoutine = void (*)(void* argument);

/// Starts `routine(argument)` on a new joinable thread with at least `stackBytes` of stack.
/// Null when the thread could not be created.
KernelThread* StartKernelThread(KernelThreadRoutine routine, void* argument, size_t stackBytes);
/// Waits until the thread has ended, then frees the handle.
void JoinKernelThread(KernelThread* thread);

/// The calling thread's kernel id; never 0.
inline uint32_t CurrentKernelThreadId();

/// Gives the kernel a name for the calling thread (the kernel keeps 15 characters).
void SetKernelThreadName(const char* name);
/// The kernel's name of the calling thread (at most 15 characters), into `buffer`.
void GetKernelThreadName(char* buffer, size_t size);

/// Moves the calling thread's priority one step below (-1) or above (+1) the process's.
/// Ignored when the system refuses (raising needs a privilege).
void SetCurrentThreadPriorityStep(int step);

/// Number of processors online, at least 1.
uint32_t ProcessorCount();

/// The processor's hint for a spin-wait loop.
inline void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

namespace Detail {
uint32_t QueryKernelThreadId();
// Constant-initialised, so reading it needs no thread-local init call.
inline thread_local uint32_t cachedThreadId = 0;
}  // namespace Detail

inline uint32_t CurrentKernelThreadId() {
    uint32_t id = Detail::cachedThreadId;
    if (id == 0) id = Detail::cachedThreadId = Detail::QueryKernelThreadId();
    return id;
}

}  // namespace Platform
