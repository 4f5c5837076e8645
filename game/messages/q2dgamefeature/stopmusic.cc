/*
 * Registers the field-less stop-music message and gives it a message id.
 */
#include "game/messages/q2dgamefeature/stopmusic.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::StopMusic, "STOP", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::StopMusic)
