/*
 * Registers MoveGoto as a message class with its message id.
 */
#include "game/messages/basegamefeature/movegoto.h"

VANTRIS_IMPLEMENT_CLASS(BaseGameFeature::MoveGoto, "MOVG", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(BaseGameFeature::MoveGoto)
