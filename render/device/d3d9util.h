// Pool and usage flags of GPU resources from their usage and access codes.
#pragma once

#include <cstdint>

namespace Direct3D9 {

class D3D9Util {
public:
    /// Usage codes: 0 immutable, 1 dynamic, 2 CPU; another is a fatal error.
    static int32_t AsD3D9Pool(int32_t usage, int32_t access);
    static uint32_t AsD3D9Usage(int32_t usage, int32_t access);
};

}  // namespace Direct3D9
