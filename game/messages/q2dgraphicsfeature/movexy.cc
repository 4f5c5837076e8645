/*
 * Registers the field-less MoveXY message and gives it a message id.
 */
#include "game/messages/q2dgraphicsfeature/movexy.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGraphicsFeature::MoveXY, "MOXY", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGraphicsFeature::MoveXY)
