#include "game/messages/q2dgamefeature/closetutor.h"

// Class and message-id definitions for CloseTutor, a message with no fields.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::CloseTutor, "CLTU", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::CloseTutor)
