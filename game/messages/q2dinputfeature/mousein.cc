#include "game/messages/q2dinputfeature/mousein.h"

VANTRIS_IMPLEMENT_CLASS(Q2DInputFeature::MouseIn, "MSIN", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DInputFeature::MouseIn)

namespace Q2DInputFeature {

MouseIn::MouseIn() {}

}  // namespace Q2DInputFeature
