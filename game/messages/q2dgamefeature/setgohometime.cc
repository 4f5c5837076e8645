/*
 * Registers the go-home time message and its id; time starts at zero seconds unless a sender sets
 * it.
 */
#include "game/messages/q2dgamefeature/setgohometime.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::SetGoHomeTime, "SGHT", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::SetGoHomeTime)

namespace Q2DGameFeature {

SetGoHomeTime::SetGoHomeTime() : time(0.0f) {}

}  // namespace Q2DGameFeature
