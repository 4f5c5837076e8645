/*
 * Registers the interface message and its id; visible defaults to true and ignoreInput to false,
 * unlike the false defaults of the other flag messages here.
 */
#include "game/messages/q2dgamefeature/setinterface.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::SetInterface, "SEIF", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::SetInterface)

namespace Q2DGameFeature {

SetInterface::SetInterface() : visible(true), ignoreInput(false) {}

}  // namespace Q2DGameFeature
