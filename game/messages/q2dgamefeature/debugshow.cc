#include "game/messages/q2dgamefeature/debugshow.h"

// Class and message-id definitions for DebugShow, a message with no fields.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::DebugShow, "DESH", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::DebugShow)
