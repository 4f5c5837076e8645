// Threading::ScopedLock: holds a CriticalSection from construction to the end of the
// scope, so that every early return releases it.
#pragma once

#include "foundation/threading/criticalsection.h"

namespace Threading {

class ScopedLock {
public:
    explicit ScopedLock(CriticalSection& cs) : cs_(cs) { cs_.Enter(); }
    ~ScopedLock() { cs_.Leave(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    CriticalSection& cs_;
};

}  // namespace Threading
