#include "game/messages/q2dgamefeature/endaddingitemtoinventorymsg.h"

// Class and message-id definitions for EndAddingItemToInventoryMsg, derived directly from
// Messaging::Message.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::EndAddingItemToInventoryMsg, "MEII", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::EndAddingItemToInventoryMsg)
