/*
 * Registers the sound effect message and its id; loop starts false, so an effect is not repeated
 * unless the sender sets loop.
 */
#include "game/messages/q2dgamefeature/starteffect.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::StartEffect, "SEFF", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::StartEffect)

namespace Q2DGameFeature {

StartEffect::StartEffect() : loop(false) {}

}  // namespace Q2DGameFeature
