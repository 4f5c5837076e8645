#include "game/messages/q2dgraphicsfeature/rotate.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGraphicsFeature::Rotate, "MROT", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGraphicsFeature::Rotate)

namespace Q2DGraphicsFeature {

Rotate::Rotate()
    : time(0.0f),
      angle(0.0f),
      elapsed(0.0f),
      pivot(float4(0.0f, 0.0f, 0.0f, 1.0f)),
      usePivot(false),
      relative(false),
      startAngle(0.0f) {}

}  // namespace Q2DGraphicsFeature
