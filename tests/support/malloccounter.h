// Counts the process's malloc, calloc and realloc calls, and the bytes they ask for, while
// `countAllocations` is set, for tests and benchmarks that promise a frame allocates nothing
// or a reader keeps within a bound. Include it in exactly one source file of a program: it
// replaces the C library's allocation entry points. Not for the sanitizer build, which keeps
// its own allocator.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace {
std::atomic<bool> countAllocations{false};
std::atomic<int64_t> allocations{0};
std::atomic<int64_t> allocatedBytes{0};
inline void CountAllocation(size_t bytes) {
    if (!countAllocations.load(std::memory_order_relaxed)) return;
    allocations++;
    allocatedBytes += int64_t(bytes);
}
}  // namespace

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void* malloc(size_t size) {
    CountAllocation(size);
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t n, size_t size) {
    CountAllocation(n * size);
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* block, size_t size) {
    CountAllocation(size);
    return __libc_realloc(block, size);
}
