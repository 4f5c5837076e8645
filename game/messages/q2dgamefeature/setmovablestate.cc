/*
 * Registers the movable state message and its id; state starts false and entityGuid is
 * default-constructed until the sender fills it.
 */
#include "game/messages/q2dgamefeature/setmovablestate.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::SetMovableState, "MSMS", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::SetMovableState)

namespace Q2DGameFeature {

SetMovableState::SetMovableState() : state(false) {}

}  // namespace Q2DGameFeature
