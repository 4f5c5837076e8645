#include "game/messages/q2dgamefeature/checkpartscount.h"

// Class and message-id definitions for CheckPartsCount, derived directly from Messaging::Message.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::CheckPartsCount, "CHPC", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::CheckPartsCount)
