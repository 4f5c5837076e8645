#include "game/messages/q2dgamefeature/movetoanchor.h"

// Class and message-id definitions for MoveToAnchor, derived directly from Messaging::Message.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::MoveToAnchor, "MTAN", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::MoveToAnchor)
