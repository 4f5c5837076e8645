/*
 * Registers the field-less SetMap message with the class system and gives it a message id.
 */
#include "game/messages/q2dgamefeature/setmap.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::SetMap, "MAPP", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::SetMap)
