/*
 * Registers the emitter position mode message and its message id; positionMode starts false until
 * a sender sets it.
 */
#include "game/messages/q2dgamefeature/setemitterpositionmode.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::SetEmitterPositionMode, "SEPM", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::SetEmitterPositionMode)

namespace Q2DGameFeature {

SetEmitterPositionMode::SetEmitterPositionMode() : positionMode(false) {}

}  // namespace Q2DGameFeature
