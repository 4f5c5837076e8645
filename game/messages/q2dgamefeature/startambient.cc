/*
 * Registers the ambience message and its id; the empty constructor leaves name at its String
 * default.
 */
#include "game/messages/q2dgamefeature/startambient.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::StartAmbient, "SEAM", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::StartAmbient)

namespace Q2DGameFeature {

StartAmbient::StartAmbient() {}

}  // namespace Q2DGameFeature
