/*
 * Registers the mini-game item query and its id; canUse starts false here, so a sender sets it
 * true before asking.
 */
#include "game/messages/q2dgamefeature/useiteminminigame.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::UseItemInMinigame, "UIIM", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::UseItemInMinigame)

namespace Q2DGameFeature {

UseItemInMinigame::UseItemInMinigame() : canUse(false) {}

}  // namespace Q2DGameFeature
