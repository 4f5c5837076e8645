/*
 * Registers the escape message and its id; a new message starts with enabled false.
 */
#include "game/messages/q2dgamefeature/setescape.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::SetEscape, "SEES", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::SetEscape)

namespace Q2DGameFeature {

SetEscape::SetEscape() : enabled(false) {}

}  // namespace Q2DGameFeature
