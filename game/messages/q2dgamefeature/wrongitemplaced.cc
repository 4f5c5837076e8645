/*
 * Registers the wrong-item message and its id; suppressMessage starts false, so the refusal
 * message is shown unless the sender sets the flag.
 */
#include "game/messages/q2dgamefeature/wrongitemplaced.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::WrongItemPlaced, "WIPL", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::WrongItemPlaced)

namespace Q2DGameFeature {

WrongItemPlaced::WrongItemPlaced() : suppressMessage(false) {}

}  // namespace Q2DGameFeature
