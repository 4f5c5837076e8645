/*
 * Registers the move message and its id; time, elapsed and both offsets start at zero until the
 * sender and receiver set them.
 */
#include "game/messages/q2dgraphicsfeature/move.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGraphicsFeature::Move, "MOVE", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGraphicsFeature::Move)

namespace Q2DGraphicsFeature {

Move::Move() : time(0.0f), elapsed(0.0f), offsetX(0.0f), offsetY(0.0f) {}

}  // namespace Q2DGraphicsFeature
