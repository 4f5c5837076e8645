/*
 * Registers the music message and its id; name keeps its String default until a sender sets it.
 */
#include "game/messages/q2dgamefeature/startmusic.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::StartMusic, "SMUS", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::StartMusic)

namespace Q2DGameFeature {

StartMusic::StartMusic() {}

}  // namespace Q2DGameFeature
