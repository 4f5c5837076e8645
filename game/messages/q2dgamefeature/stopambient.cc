/*
 * Registers the field-less stop-ambience message and gives it a message id.
 */
#include "game/messages/q2dgamefeature/stopambient.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::StopAmbient, "SAMI", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::StopAmbient)
