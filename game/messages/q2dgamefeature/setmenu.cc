/*
 * Registers the field-less SetMenu message and gives it a message id.
 */
#include "game/messages/q2dgamefeature/setmenu.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::SetMenu, "SMEN", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::SetMenu)
