/*
 * Registers the info message and its id; visible starts false until a sender sets it.
 */
#include "game/messages/q2dgamefeature/setinfo.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::SetInfo, "SET3", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::SetInfo)

namespace Q2DGameFeature {

SetInfo::SetInfo() : visible(false) {}

}  // namespace Q2DGameFeature
