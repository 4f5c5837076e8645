// What an adapter says about itself: driver and device names, versions and ids.
#pragma once

#include <cstdint>

#include "foundation/util/guid.h"
#include "foundation/util/string.h"

namespace CoreGraphics {

struct AdapterInfo {
    String driverName;
    String description;
    String deviceName;
    uint32_t driverVersionLowPart = 0;
    uint32_t driverVersionHighPart = 0;
    uint32_t vendorId = 0;
    uint32_t deviceId = 0;
    uint32_t subSysId = 0;
    uint32_t revision = 0;
    Guid deviceIdentifier;
};

}  // namespace CoreGraphics
