/*
 * Registers MoveFollow as a message class with its message id.
 */
#include "game/messages/basegamefeature/movefollow.h"

VANTRIS_IMPLEMENT_CLASS(BaseGameFeature::MoveFollow, "MOVF", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(BaseGameFeature::MoveFollow)
