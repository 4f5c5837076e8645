/*
 * Registers MoveRotate as a message class with its message id.
 */
#include "game/messages/basegamefeature/moverotate.h"

VANTRIS_IMPLEMENT_CLASS(BaseGameFeature::MoveRotate, "MMRO", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(BaseGameFeature::MoveRotate)
