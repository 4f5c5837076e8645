#include "game/messages/q2dgamefeature/counted.h"

// Class and message-id definitions for Counted, a message with no fields.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::Counted, "CNTD", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::Counted)
