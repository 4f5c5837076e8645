/*
 * Registers the animation-finished message and its id; animationId stays default-constructed until
 * the sender names the animation that ended.
 */
#include "game/messages/q2dgraphicsfeature/animationfinished.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGraphicsFeature::AnimationFinished, "ANFI", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGraphicsFeature::AnimationFinished)

namespace Q2DGraphicsFeature {

AnimationFinished::AnimationFinished() {}

}  // namespace Q2DGraphicsFeature
