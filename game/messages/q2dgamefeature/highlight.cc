#include "game/messages/q2dgamefeature/highlight.h"

// Class and message-id definitions for HighLight, a message with no fields.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::HighLight, "HILT", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::HighLight)
