#include "game/messages/q2dgamefeature/countdressstat.h"

// Class and message-id definitions for CountDressStat, a message with no fields.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::CountDressStat, "CDST", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::CountDressStat)
