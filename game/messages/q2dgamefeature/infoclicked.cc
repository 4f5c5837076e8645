#include "game/messages/q2dgamefeature/infoclicked.h"

// Class and message-id definitions for InfoClicked, a message with no fields.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::InfoClicked, "IKCD", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::InfoClicked)
