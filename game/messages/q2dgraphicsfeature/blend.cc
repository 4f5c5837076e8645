/*
 * Registers the blend message and its id; all four floats start at zero, so an unset fromValue
 * blends from 0 percent rather than from the current opacity.
 */
#include "game/messages/q2dgraphicsfeature/blend.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGraphicsFeature::Blend, "MBLD", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGraphicsFeature::Blend)

namespace Q2DGraphicsFeature {

Blend::Blend() : time(0.0f), elapsed(0.0f), fromValue(0.0f), toValue(0.0f) {}

}  // namespace Q2DGraphicsFeature
