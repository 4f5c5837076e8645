// Script::LevelsPartner: the level records and activity flags the scripts read
// ("LevelsManager").
#pragma once

#include "foundation/util/string.h"

namespace Script {

class LevelsPartner {
public:
    virtual ~LevelsPartner() = default;
    /// Each returns its flag and clears it.
    virtual bool TakeIdleFlag() = 0;
    /// Also restarts the no-click time when the flag was set.
    virtual bool TakeDontClickFlag() = 0;
    virtual bool TakeEmptyClickFlag() = 0;
    /// The level's ";"-separated texture names, or "no textures" for an unknown level.
    virtual String GetLevelTextures(const String& levelName) const = 0;
};

}  // namespace Script
