/*
 * Checks that SystemInfo reports the win32 platform, the CPU type on x86-64, and core count and
 * page size equal to sysconf's, with the shared instance agreeing. The name tables are checked by
 * index, with gaps and out-of-range values giving the unknown names.
 */
#include "foundation/system/systeminfo.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "foundation/util/string.h"

namespace {

TEST(SystemInfoTest, DescribesThisMachineAsWin32) {
    SystemInfo info;
    // The archive folder "root:export_win32" depends on this staying win32.
    EXPECT_EQ(info.GetPlatform(), SystemInfo::Win32);
    EXPECT_STREQ(SystemInfo::PlatformAsString(info.GetPlatform()).AsCharPtr(), "win32");
#if defined(__x86_64__)
    EXPECT_EQ(info.GetCpuType(), SystemInfo::X86_64);
#endif
    // Both values must match the same sysconf queries made here.
    EXPECT_EQ(info.GetNumCpuCores(), sysconf(_SC_NPROCESSORS_ONLN));
    EXPECT_EQ(info.GetPageSize(), sysconf(_SC_PAGESIZE));
    EXPECT_EQ(SystemInfo::Instance().GetNumCpuCores(), info.GetNumCpuCores());
}

TEST(SystemInfoTest, Names) {
    const char* const platforms[] = {"win32", "xbox360", "wii", "ps3", "nds", "unknownplatform",
                                     "unknownplatform", "air", "unknownplatform"};
    // Indices 5, 6 and 8 have no platform name and give "unknownplatform", as does -1 below.
    for (int i = 0; i < 9; i++) {
        EXPECT_STREQ(SystemInfo::PlatformAsString(i).AsCharPtr(), platforms[i]) << i;
    }
    EXPECT_STREQ(SystemInfo::PlatformAsString(-1).AsCharPtr(), "unknownplatform");
    const char* const cpus[] = {"x86_32", "x86_64", "powerpc_xbox360", "powerpc_ps3", "powerpc_wii",
                                "arm_nds", "unknowncputype"};
    for (int i = 0; i < 7; i++) {
        EXPECT_STREQ(SystemInfo::CpuTypeAsString(i).AsCharPtr(), cpus[i]) << i;
    }
}

}  // namespace
