#include "game/messages/q2dgamefeature/removingitemfrominventory.h"

// Class and message-id definitions for RemovingItemFromInventory, plus its defaulted constructor.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::RemovingItemFromInventory, "MRMI", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::RemovingItemFromInventory)

namespace Q2DGameFeature {

// Defaulted; the sender fills itemGuid and displayName while the item's record still exists.
RemovingItemFromInventory::RemovingItemFromInventory() = default;

}  // namespace Q2DGameFeature
