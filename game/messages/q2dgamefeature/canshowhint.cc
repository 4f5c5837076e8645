#include "game/messages/q2dgamefeature/canshowhint.h"

// Class and message-id definitions for CanShowHint, derived directly from Messaging::Message.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::CanShowHint, "CSHI", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::CanShowHint)
