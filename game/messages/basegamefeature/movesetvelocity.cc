/*
 * Registers MoveSetVelocity as a message class with its message id.
 */
#include "game/messages/basegamefeature/movesetvelocity.h"

VANTRIS_IMPLEMENT_CLASS(BaseGameFeature::MoveSetVelocity, "MMSV", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(BaseGameFeature::MoveSetVelocity)
