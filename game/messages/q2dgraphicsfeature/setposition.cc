#include "game/messages/q2dgraphicsfeature/setposition.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGraphicsFeature::SetPosition, "SETP", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGraphicsFeature::SetPosition)

namespace Q2DGraphicsFeature {

SetPosition::SetPosition()
    : start(float2(0.0f, 0.0f)),
      end(float2(0.0f, 0.0f)),
      time(0.0f),
      elapsed(0.0f),
      curve(float4(0.0f, 0.0f, 0.0f, 0.0f)),
      isCurve(false) {}

}  // namespace Q2DGraphicsFeature
