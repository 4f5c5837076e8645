/*
 * Fills the single process-wide SystemInfo from sysconf and compile-time architecture checks, and
 * maps platform and processor numbers to lowercase names. Instance returns a function-local static
 * built on its first call, and the file-scope reference makes that call during static
 * initialisation.
 */
#include "foundation/system/systeminfo.h"

#include <unistd.h>

#include "foundation/util/string.h"

namespace {
// Built by a static initialiser, so it exists before main; Instance() also builds it on
// first use, for static initialisers of other files that run earlier.
[[maybe_unused]] const SystemInfo& processSystemInfo = SystemInfo::Instance();
}

// These defaults stand when a query fails: one core, 4096-byte pages, and an unknown processor
// type on architectures other than x86.
SystemInfo::SystemInfo() : platform_(Win32), cpuType_(UnknownCpuType), numCpuCores_(1), pageSize_(4096) {
#if defined(__x86_64__)
    cpuType_ = X86_64;
#elif defined(__i386__)
    cpuType_ = X86_32;
#endif
    // Counts online processors; sysconf returns -1 on failure, so only a positive result replaces
    // the default.
    long cores = sysconf(_SC_NPROCESSORS_ONLN);
    if (cores > 0) {
        numCpuCores_ = static_cast<int32_t>(cores);
    }
    long page = sysconf(_SC_PAGESIZE);
    if (page > 0) {
        pageSize_ = static_cast<int32_t>(page);
    }
}

const SystemInfo& SystemInfo::Instance() {
    static const SystemInfo info;
    return info;
}

String SystemInfo::PlatformAsString(int32_t platform) {
    switch (platform) {
        case Win32: return String("win32");
        case Xbox360: return String("xbox360");
        case Wii: return String("wii");
        case PS3: return String("ps3");
        case NDS: return String("nds");
        case Air: return String("air");
        // Values without a case, such as 5 and 6, give "unknownplatform".
        default: return String("unknownplatform");
    }
}

String SystemInfo::CpuTypeAsString(int32_t cpuType) {
    switch (cpuType) {
        case X86_32: return String("x86_32");
        case X86_64: return String("x86_64");
        case PowerPC_Xbox360: return String("powerpc_xbox360");
        case PowerPC_PS3: return String("powerpc_ps3");
        case PowerPC_Wii: return String("powerpc_wii");
        case Arm_NDS: return String("arm_nds");
        default: return String("unknowncputype");
    }
}
