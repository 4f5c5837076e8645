#include "game/messages/q2dgraphicsfeature/scale.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGraphicsFeature::Scale, "SCAL", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGraphicsFeature::Scale)

namespace Q2DGraphicsFeature {

Scale::Scale() {}

}  // namespace Q2DGraphicsFeature
