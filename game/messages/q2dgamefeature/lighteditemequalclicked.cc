#include "game/messages/q2dgamefeature/lighteditemequalclicked.h"

// Class and message-id definitions for LightedItemEqualClicked, derived directly from
// Messaging::Message.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::LightedItemEqualClicked, "LIEC", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::LightedItemEqualClicked)
