#include "game/messages/q2dgraphicsfeature/pridemovexy.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGraphicsFeature::PrideMoveXY, "PRMO", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGraphicsFeature::PrideMoveXY)

namespace Q2DGraphicsFeature {

PrideMoveXY::PrideMoveXY() : dx(0.0f), dy(0.0f) {}

}  // namespace Q2DGraphicsFeature
