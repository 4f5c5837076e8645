#include "game/messages/q2dgamefeature/hint.h"

// Class and message-id definitions for Hint, a message with no fields.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::Hint, "HINT", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::Hint)
