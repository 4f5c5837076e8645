/*
 * Wraps the Linux futex system call and the monotonic clock. FutexWait turns an absolute
 * CLOCK_MONOTONIC deadline in nanoseconds into a timespec and sleeps only while word still equals
 * expected. FutexWake wakes sleepers on the same address. Both use the private flag, so the wait
 * queue is this process's only; deadlines should come from MonotonicNanoseconds.
 */
#include "platform/futex.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace Platform {

// The kernel reads the atomic's address as a plain uint32_t.
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t), "futex word must be a plain 32-bit word");

bool FutexWait(std::atomic<uint32_t>& word, uint32_t expected, int64_t deadlineNs) {
    timespec deadline{};
    timespec* timeout = nullptr;
    if (deadlineNs >= 0) {
        deadline.tv_sec = static_cast<time_t>(deadlineNs / 1000000000);
        deadline.tv_nsec = static_cast<long>(deadlineNs % 1000000000);
        timeout = &deadline;
    }
    // FUTEX_WAIT_BITSET takes an absolute time on CLOCK_MONOTONIC, so retries after an
    // interruption do not stretch the wait.
    long rc = syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_BITSET | FUTEX_PRIVATE_FLAG,
                      expected, timeout, nullptr, FUTEX_BITSET_MATCH_ANY);
    // EAGAIN (the value already differed) and EINTR both count as a wake.
    return !(rc == -1 && errno == ETIMEDOUT);
}

void FutexWake(std::atomic<uint32_t>& word, int32_t count) {
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE | FUTEX_PRIVATE_FLAG, count, nullptr, nullptr,
            0);
}

int64_t MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace Platform
