// One frame of a `Q2DGraphicsFeature::Blend` fade as texts and coloured quads run it: values
// in percent of full opacity, long frames capped, the entity's BaseOpacity kept current.
#pragma once

#include <cstdint>

#include "game/entity.h"
#include "game/messages/q2dgraphicsfeature/blend.h"

namespace Q2DGameFeature {

/// 0..255 from a percentage, truncated and clamped.
int32_t OpacityByte(float percent);

/// Steps the fade by one frame. False when it is over (nothing changes then); else `value`
/// is the new opacity in percent. A fade without a start value starts from `currentAlpha`
/// (0..1). The value is not clamped: the frame that passes the end draws a little beyond
/// the target, and a duration of 0 counts as 0.01 s.
bool StepOpacityFade(Q2DGraphicsFeature::Blend* blend, float currentAlpha, Game::Entity& entity, float& value);

}  // namespace Q2DGameFeature
