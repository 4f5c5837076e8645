/*
 * Registers the hint message and its id; both visible and enabled start false.
 */
#include "game/messages/q2dgamefeature/sethint.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::SetHint, "SETH", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::SetHint)

namespace Q2DGameFeature {

SetHint::SetHint() : visible(false), enabled(false) {}

}  // namespace Q2DGameFeature
