#include "game/messages/q2dgamefeature/hotspotfeeded.h"

// Class and message-id definitions for HotSpotFeeded, plus its constructor default.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::HotSpotFeeded, "MHSF", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::HotSpotFeeded)

namespace Q2DGameFeature {

// isNew defaults to true, so senders that only restore a placement must set it to false
// explicitly.
HotSpotFeeded::HotSpotFeeded() : isNew(true) {}

}  // namespace Q2DGameFeature
