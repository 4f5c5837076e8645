// AlternateSignalStack: a stack of the calling thread's own for signal handlers, so that
// a stack overflow on that thread still reaches the crash-dump handler. Every engine
// thread sets one up for the length of its body.
#pragma once

#include <cstddef>

namespace Threading {

class AlternateSignalStack {
public:
    /// Gives the calling thread an alternate signal stack unless it has one already
    /// (the main thread's, or a sanitizer runtime's).
    AlternateSignalStack();
    /// Removes and frees the stack this object set up; must run on the same thread.
    ~AlternateSignalStack();

    AlternateSignalStack(const AlternateSignalStack&) = delete;
    AlternateSignalStack& operator=(const AlternateSignalStack&) = delete;

    /// Whether this object set up the calling thread's stack.
    bool IsInstalled() const { return memory_ != nullptr; }

private:
    void* memory_ = nullptr;
    size_t size_ = 0;
};

}  // namespace Threading
