#include "game/messages/q2dgamefeature/giveitem.h"

// Class and message-id definitions for GiveItem, plus its constructor default.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::GiveItem, "MGVI", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::GiveItem)

namespace Q2DGameFeature {

// toCursor starts false, so by default the item is not put on the cursor.
GiveItem::GiveItem() : toCursor(false) {}

}  // namespace Q2DGameFeature
