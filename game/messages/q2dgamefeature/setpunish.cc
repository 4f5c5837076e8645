/*
 * Registers the punish message and its id; punish starts false until the sender sets it.
 */
#include "game/messages/q2dgamefeature/setpunish.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::SetPunish, "SPSP", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::SetPunish)

namespace Q2DGameFeature {

SetPunish::SetPunish() : punish(false) {}

}  // namespace Q2DGameFeature
