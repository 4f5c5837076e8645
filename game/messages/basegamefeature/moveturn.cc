#include "game/messages/basegamefeature/moveturn.h"

// Class and message-id definitions for MoveTurn, derived directly from Messaging::Message.
VANTRIS_IMPLEMENT_CLASS(BaseGameFeature::MoveTurn, "MOVT", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(BaseGameFeature::MoveTurn)
