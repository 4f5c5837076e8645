/*
 * Converts percentages to opacity bytes and advances a Blend fade by one capped frame. The byte is
 * written into BaseOpacity only when it differs from the stored one.
 */
#include "properties/opacityfade.h"

#include <algorithm>

#include "db/attr/attributes.h"
#include "foundation/math/scalar.h"
#include "properties/gameframetime.h"

namespace Q2DGameFeature {

int32_t OpacityByte(float percent) { return std::clamp(ClampToInt(percent * 255.0f / 100.0f), 0, 255); }

bool StepOpacityFade(Q2DGraphicsFeature::Blend* blend, float currentAlpha, Game::Entity& entity, float& value) {
    if (blend == nullptr) return false;
    if (blend->time == 0.0f) blend->time = 0.01f;
    if (blend->time < blend->elapsed) return false;
    blend->elapsed += CappedGameFrameTime();
    if (blend->fromValue < 0.0f) blend->fromValue = currentAlpha * 100.0f;
    // Linear interpolation by elapsed share: from 20 to 80 over 2 s, at elapsed 0.5 s this gives
    // 60 * 0.25 + 20 = 35.
    value = (blend->toValue - blend->fromValue) * blend->elapsed / blend->time + blend->fromValue;
    if (entity.HasAttr(Attr::BaseOpacity)) {
        const int32_t opacity = OpacityByte(value);
        if (opacity != entity.GetInt(Attr::BaseOpacity)) entity.SetInt(Attr::BaseOpacity, opacity);
    }
    return true;
}

}  // namespace Q2DGameFeature
