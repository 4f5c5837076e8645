/*
 * Reads the game time source's frame time. The capped form counts any frame longer than 0.1 s as
 * 0.01 s, so a 0.25 s stall becomes 0.01 s, while exactly 0.1 s passes unchanged.
 */
#include "properties/gameframetime.h"

#include "game/gametimesource.h"

namespace Q2DGameFeature {

namespace {
constexpr float LongFrame = 0.1f;
constexpr float LongFrameStep = 0.01f;
}  // namespace

float GameFrameTime() { return GameTimeSource::HasInstance() ? float(GameTimeSource::Instance()->GetFrameTime()) : 0.0f; }

float CappedGameFrameTime() {
    const float dt = GameFrameTime();
    return dt > LongFrame ? LongFrameStep : dt;
}

}  // namespace Q2DGameFeature
