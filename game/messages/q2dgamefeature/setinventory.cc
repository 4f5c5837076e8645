/*
 * Registers the inventory message and its id; enabled defaults to true, while inventoryName is
 * left for the sender to fill.
 */
#include "game/messages/q2dgamefeature/setinventory.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::SetInventory, "SETI", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::SetInventory)

namespace Q2DGameFeature {

SetInventory::SetInventory() : enabled(true) {}

}  // namespace Q2DGameFeature
