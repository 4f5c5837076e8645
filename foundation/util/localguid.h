// LocalGuid: Guids unique within this process, for ids that live only in memory and are
// never saved (animation ids, for instance). A random version 4 value is drawn once per
// process and a counter goes into its last six bytes, so a new id costs an atomic
// increment instead of a draw of random bytes from the system.
#pragma once

#include "foundation/util/guid.h"

class LocalGuid {
public:
    /// A new id, never equal to an earlier one of this process and still shaped as a
    /// version 4 UUID; later ids compare greater (for the first 2^47).
    static Guid Next();
};
