// Script::AnimationStatus: how a waiting script action asks an entity property whether
// the animation it requested has ended. The graphics property answers for every timed
// animation; the coloured-quad and text properties answer for their fades. The scene
// layer's properties implement it.
#pragma once

#include "foundation/util/guid.h"

namespace Script {

class AnimationStatus {
public:
    virtual ~AnimationStatus() = default;
    /// True once the property holds no animation with that id.
    virtual bool IsAnimationFinished(const Guid& animationId) const = 0;
};

}  // namespace Script
