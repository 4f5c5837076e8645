// Lowers the address-space limit of the calling process, for tests that need a thread or
// an allocation to fail. Use it only in a child process (a death test).
#pragma once

#include <sys/resource.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace TestSupport {

/// Limits the process to the address space it uses now plus `headroom` bytes.
inline void LimitAddressSpace(size_t headroom) {
    std::ifstream status("/proc/self/status");
    std::string line;
    size_t usedKb = 0;
    while (std::getline(status, line)) {
        if (line.rfind("VmSize:", 0) == 0) usedKb = std::stoul(line.substr(7));
    }
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = rlim_t(usedKb) * 1024 + headroom;
    setrlimit(RLIMIT_AS, &limit);
}

}  // namespace TestSupport
