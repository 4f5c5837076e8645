#include "game/messages/q2dgamefeature/scrollpressed.h"

// Class and message-id definitions for ScrollPressed, derived directly from Messaging::Message.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::ScrollPressed, "SCPR", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::ScrollPressed)
