#include "game/messages/q2dgamefeature/checkentitystate.h"

// Class and message-id definitions for CheckEntityState, plus the starting values of its answers.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::CheckEntityState, "CESC", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::CheckEntityState)

namespace Q2DGameFeature {

// Both answers start false, so an entity that no container answers for reads as hidden and
// disabled.
CheckEntityState::CheckEntityState() : visible(false), enabled(false) {}

}  // namespace Q2DGameFeature
