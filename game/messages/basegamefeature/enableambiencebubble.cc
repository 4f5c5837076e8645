/*
 * Registers EnableAmbienceBubble as a message class with its message id.
 */
#include "game/messages/basegamefeature/enableambiencebubble.h"

VANTRIS_IMPLEMENT_CLASS(BaseGameFeature::EnableAmbienceBubble, "EABU", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(BaseGameFeature::EnableAmbienceBubble)
