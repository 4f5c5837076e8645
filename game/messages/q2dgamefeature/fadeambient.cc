#include "game/messages/q2dgamefeature/fadeambient.h"

// Class and message-id definitions for FadeAmbient, plus its constructor defaults.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::FadeAmbient, "FADA", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::FadeAmbient)

namespace Q2DGameFeature {

// The defaults describe a zero-percent fade down, which changes no volume until percent is set.
FadeAmbient::FadeAmbient() : louder(false), percent(0) {}

}  // namespace Q2DGameFeature
