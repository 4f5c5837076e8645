#include "game/messages/q2dgamefeature/highlightminigameswitchspots.h"

// Class and message-id definitions for HighLightMinigameSwitchSpots, plus its empty constructor.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::HighLightMinigameSwitchSpots, "HLMS", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::HighLightMinigameSwitchSpots)

namespace Q2DGameFeature {

// screens starts as an empty array, so the sender must append each target screen name before
// sending.
HighLightMinigameSwitchSpots::HighLightMinigameSwitchSpots() {}

}  // namespace Q2DGameFeature
