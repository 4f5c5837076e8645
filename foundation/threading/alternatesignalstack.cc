/*
 * Gives the calling thread a mapped alternate signal stack. memory_ and size_ are set only once
 * sigaltstack accepts the stack, and the destructor acts only when they were set.
 */
#include "foundation/threading/alternatesignalstack.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Threading {

namespace {

// The crash-dump handler writes its report with a fixed buffer and a backtrace.
constexpr size_t MinimumSize = 64 * 1024;

}  // namespace

AlternateSignalStack::AlternateSignalStack() {
    stack_t current{};
    // A failed query, or a stack that is already enabled, leaves this object uninstalled.
    if (::sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0) return;
    size_t size = MinimumSize;
    const long systemMinimum = ::sysconf(_SC_SIGSTKSZ);
    // With a system minimum of 8192, four times that is 32768, so 64 KiB is kept.
    if (systemMinimum > 0 && size_t(systemMinimum) * 4 > size) size = size_t(systemMinimum) * 4;
    void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return;
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = size;
    if (::sigaltstack(&stack, nullptr) != 0) {
        ::munmap(memory, size);
        return;
    }
    memory_ = memory;
    size_ = size;
}

AlternateSignalStack::~AlternateSignalStack() {
    if (!memory_) return;
    // Disabling comes before unmapping, so that no handler runs on freed memory.
    stack_t disable{};
    disable.ss_flags = SS_DISABLE;
    ::sigaltstack(&disable, nullptr);
    ::munmap(memory_, size_);
}

}  // namespace Threading
