#include "game/messages/q2dgamefeature/inventorysaving.h"

// Class and message-id definitions for InventorySaving, plus its defaulted constructor.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::InventorySaving, "ISAV", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::InventorySaving)

namespace Q2DGameFeature {

// Defaulted; the message has no fields, and only the moment it is sent carries meaning.
InventorySaving::InventorySaving() = default;

}  // namespace Q2DGameFeature
