#include "game/messages/q2dgamefeature/setback.h"

// Class and message-id definitions for SetBack, derived directly from Messaging::Message.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::SetBack, "SBAC", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::SetBack)
