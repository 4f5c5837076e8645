/*
 * Registers SetEnabledMsg with the class system and gives it a message id.
 */
#include "game/messages/q2dgamefeature/setenabledmsg.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::SetEnabledMsg, "MSED", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::SetEnabledMsg)
