// Counts the process's malloc, calloc and realloc calls while `countAllocations` is set, for
// tests and benchmarks that promise a frame allocates nothing. Include it in exactly one
// source file of a program: it replaces the C library's allocation entry points. Not for the
// sanitizer build, which keeps its own allocator.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace {
std::atomic<bool> countAllocations{false};
std::atomic<int64_t> allocations{0};
}  // namespace

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void* malloc(size_t size) {
    if (countAllocations.load(std::memory_order_relaxed)) allocations++;
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t n, size_t size) {
    if (countAllocations.load(std::memory_order_relaxed)) allocations++;
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* block, size_t size) {
    if (countAllocations.load(std::memory_order_relaxed)) allocations++;
    return __libc_realloc(block, size);
}
