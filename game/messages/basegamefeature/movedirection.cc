/*
 * Registers MoveDirection as a message class with its message id.
 */
#include "game/messages/basegamefeature/movedirection.h"

VANTRIS_IMPLEMENT_CLASS(BaseGameFeature::MoveDirection, "MOVD", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(BaseGameFeature::MoveDirection)
