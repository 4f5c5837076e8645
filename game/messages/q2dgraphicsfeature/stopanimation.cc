#include "game/messages/q2dgraphicsfeature/stopanimation.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGraphicsFeature::StopAnimation, "STAN", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGraphicsFeature::StopAnimation)

namespace Q2DGraphicsFeature {

StopAnimation::StopAnimation() : stopBlend(false) {}

}  // namespace Q2DGraphicsFeature
