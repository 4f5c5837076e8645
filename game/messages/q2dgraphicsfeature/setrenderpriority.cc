#include "game/messages/q2dgraphicsfeature/setrenderpriority.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGraphicsFeature::SetRenderPriority, "SRPE", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGraphicsFeature::SetRenderPriority)

namespace Q2DGraphicsFeature {

SetRenderPriority::SetRenderPriority() : priority(0.0f) {}

}  // namespace Q2DGraphicsFeature
