/*
 * Registers the field-less pause screen message and gives it a message id.
 */
#include "game/messages/q2dgamefeature/showpausescreen.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::ShowPauseScreen, "SPSZ", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::ShowPauseScreen)
