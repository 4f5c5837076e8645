#include "game/messages/q2dinputfeature/clicked.h"

VANTRIS_IMPLEMENT_CLASS(Q2DInputFeature::Clicked, "CLKD", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DInputFeature::Clicked)

namespace Q2DInputFeature {

Clicked::Clicked() : inInterface(false) {}

}  // namespace Q2DInputFeature
