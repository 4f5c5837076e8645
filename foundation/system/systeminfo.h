// SystemInfo: the machine the engine runs on (platform, processor type and count, page
// size) with names for platform and processor type. The critical section reads the
// processor count; archive mounting builds "root:export_<platform>" from the platform name.
#pragma once

#include <cstdint>

class String;

class SystemInfo {
public:
    enum Platform : int32_t {
        Win32 = 0,
        Xbox360 = 1,
        Wii = 2,
        PS3 = 3,
        NDS = 4,
        Air = 7,
    };
    enum CpuType : int32_t {
        X86_32 = 0,
        X86_64 = 1,
        PowerPC_Xbox360 = 2,
        PowerPC_PS3 = 3,
        PowerPC_Wii = 4,
        Arm_NDS = 5,
        UnknownCpuType = 6,
    };

    /// Queries the local system; the platform is always Win32, which the archive paths rely on.
    SystemInfo();

    Platform GetPlatform() const { return platform_; }
    CpuType GetCpuType() const { return cpuType_; }
    int32_t GetNumCpuCores() const { return numCpuCores_; }
    int32_t GetPageSize() const { return pageSize_; }

    static String PlatformAsString(int32_t platform);
    static String CpuTypeAsString(int32_t cpuType);

    /// The process-wide instance, constructed before main.
    static const SystemInfo& Instance();

private:
    Platform platform_;
    CpuType cpuType_;
    int32_t numCpuCores_;
    int32_t pageSize_;
};
