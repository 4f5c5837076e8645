#include "game/messages/q2dgamefeature/equal.h"

// Class and message-id definitions for Equal, plus its constructor.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::Equal, "EQUL", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::Equal)

namespace Q2DGameFeature {

// value starts at 0 until the sender writes the counter's value.
Equal::Equal() : value(0) {}

}  // namespace Q2DGameFeature
