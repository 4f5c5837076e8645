// Script::ViewContainerPartner: the play screen's view container ("ViewContainer"), as scene
// properties reach its windows: interface particle effects added to a window's canvas, drawn
// above the scene. The screens library implements it with its windows and ParticleElement.
#pragma once

#include <cstdint>

#include "foundation/math/float2.h"
#include "foundation/util/string.h"

namespace Script {

class ViewContainerPartner {
public:
    virtual ~ViewContainerPartner() = default;
    /// Whether the container holds a window with the id.
    virtual bool HasWindow(const String& windowId) const = 0;
    /// Adds a play-once particle effect (the effect file "name/name") at the position (pixels
    /// of the virtual screen) as a child of the window's canvas; returns a handle above 0, or
    /// 0 when there is no such window.
    virtual int32_t AddParticleEffect(const String& windowId, const String& effectName, const float2& position) = 0;
    /// Whether the effect of the handle has ended (true for a handle it does not know).
    virtual bool IsEffectFinished(int32_t handle) const = 0;
};

}  // namespace Script
