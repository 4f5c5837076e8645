#include "game/messages/q2dgamefeature/finditemshotspot.h"

// Class and message-id definitions for FindItemsHotspot, plus its empty constructor.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::FindItemsHotspot, "FIHO", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::FindItemsHotspot)

namespace Q2DGameFeature {

// hotspotGuid keeps Guid's default when no enabled hotspot answers, so check handled before
// reading it.
FindItemsHotspot::FindItemsHotspot() {}

}  // namespace Q2DGameFeature
