#include "game/messages/q2dgamefeature/loadcompleted.h"

// Class and message-id definitions for LoadCompleted, derived directly from Messaging::Message.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::LoadCompleted, "BSMW", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::LoadCompleted)
