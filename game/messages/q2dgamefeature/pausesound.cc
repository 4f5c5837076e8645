#include "game/messages/q2dgamefeature/pausesound.h"

// Class and message-id definitions for PauseSound, plus its constructor default.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::PauseSound, "PSOU", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::PauseSound)

namespace Q2DGameFeature {

// resume starts false and category starts empty, so an unset message pauses the effects.
PauseSound::PauseSound() : resume(false) {}

}  // namespace Q2DGameFeature
