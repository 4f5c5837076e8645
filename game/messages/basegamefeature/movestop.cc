/*
 * Registers MoveStop as a message class with its message id.
 */
#include "game/messages/basegamefeature/movestop.h"

VANTRIS_IMPLEMENT_CLASS(BaseGameFeature::MoveStop, "MOVS", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(BaseGameFeature::MoveStop)
