// The pulse of a highlighted switch or zoom spot: the picture's alpha runs 1 -> 0.5 -> 1 once
// every period of game time, then the pulse starts again.
#pragma once

#include <cmath>

namespace Q2DGameFeature {

struct SpotPulse {
    static constexpr float Pi = 3.1415927f;

    /// Advances the pulse by dt seconds and returns the new alpha factor.
    static float Step(float& pulseTime, float period, float dt) {
        pulseTime += dt;
        if (pulseTime > period) pulseTime = period;
        const float factor = 1.0f - std::sin(Pi * pulseTime / period) * 0.5f;
        if (pulseTime == period) pulseTime = 0.0f;
        return factor;
    }
};

}  // namespace Q2DGameFeature
