#include "game/messages/q2dgamefeature/fademusic.h"

// Class and message-id definitions for FadeMusic, plus its constructor defaults.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::FadeMusic, "FADM", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::FadeMusic)

namespace Q2DGameFeature {

// The defaults describe a zero-percent fade down, which leaves the volume unchanged.
FadeMusic::FadeMusic() : louder(false), percent(0) {}

}  // namespace Q2DGameFeature
