/*
 * Registers the skip message and its id; visible, enabled and skipPending all start false.
 */
#include "game/messages/q2dgamefeature/setskip.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::SetSkip, "SHSP", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::SetSkip)

namespace Q2DGameFeature {

SetSkip::SetSkip() : visible(false), enabled(false), skipPending(false) {}

}  // namespace Q2DGameFeature
