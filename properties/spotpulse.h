// The pulse of a highlighted switch or zoom spot: the picture's alpha runs 1 -> 0.5 -> 1 once
// every period of game time, then the pulse starts again.
#pragma once

#include <cmath>

#include "game/entity.h"
#include "game/messages/q2dgraphicsfeature/setcolour.h"
#include "properties/gameframetime.h"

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

    /// One frame of the pulse on the spot's picture: advances it by the game frame time and
    /// hands the entity the new alpha; returns the factor.
    static float StepAndTint(float& pulseTime, float period, Game::Entity& entity) {
        const float factor = Step(pulseTime, period, GameFrameTime());
        RefPtr<Q2DGraphicsFeature::SetColour> colour = Q2DGraphicsFeature::SetColour::Create();
        colour->colour = float4(1.0f, 1.0f, 1.0f, factor);
        entity.GetDispatcher()->HandleMessage(colour.Cast<Messaging::Message>());
        return factor;
    }
};

}  // namespace Q2DGameFeature
