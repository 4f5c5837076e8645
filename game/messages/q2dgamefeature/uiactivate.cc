/*
 * Registers UIActivate with the class system and gives it a message id.
 */
#include "game/messages/q2dgamefeature/uiactivate.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::UIActivate, "uiam", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::UIActivate)
