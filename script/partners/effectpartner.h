// Script::EffectPartner: the 2D scene's ("Q2D::Q2DServer") full-screen effects, as the
// show-effect action starts one on the world stage and waits for its end.
#pragma once

#include <cstdint>

#include "foundation/core/ptr.h"
#include "foundation/core/refcounted.h"
#include "foundation/util/string.h"

namespace Script {

class EffectPartner {
public:
    virtual ~EffectPartner() = default;
    /// A new effect object of that registered effect name at the layer, attached to the
    /// world stage; null when there is no world stage.
    virtual RefPtr<Core::RefCounted> StartEffect(const String& effectName, int32_t layer) = 0;
    virtual bool IsEffectFinished(const Core::RefCounted* effect) const = 0;
};

}  // namespace Script
