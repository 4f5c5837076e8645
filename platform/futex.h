// Futex waits and wakes on a 32-bit word: the sleeping primitive under the engine's
// events. Called by the event wrapper only; holds no state of its own.
#pragma once

#include <atomic>
#include <cstdint>

namespace Platform {

/// Sleeps while `word` holds `expected`, at most until `deadlineNs` on the monotonic
/// clock (negative: no limit). Returns false only when the deadline passed; a wake, a
/// changed value or an interruption return true and the caller re-checks its condition.
bool FutexWait(std::atomic<uint32_t>& word, uint32_t expected, int64_t deadlineNs);

/// Wakes up to `count` threads sleeping on `word`. Touches no user memory, so it may be
/// called after the word's owner could already have been released by a woken thread.
void FutexWake(std::atomic<uint32_t>& word, int32_t count);

/// Monotonic clock in nanoseconds.
int64_t MonotonicNanoseconds();

}  // namespace Platform
