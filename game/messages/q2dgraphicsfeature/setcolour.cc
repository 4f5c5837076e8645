#include "game/messages/q2dgraphicsfeature/setcolour.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGraphicsFeature::SetColour, "COLO", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGraphicsFeature::SetColour)

namespace Q2DGraphicsFeature {

SetColour::SetColour() : colour(float4(0.0f, 0.0f, 0.0f, 0.0f)) {}

}  // namespace Q2DGraphicsFeature
