/*
 * Registers ShowMap with the class system and gives it a message id.
 */
#include "game/messages/q2dgamefeature/showmap.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::ShowMap, "SOMA", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::ShowMap)
