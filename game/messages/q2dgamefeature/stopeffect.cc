/*
 * Registers the field-less stop-effect message and gives it a message id.
 */
#include "game/messages/q2dgamefeature/stopeffect.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::StopEffect, "SPEF", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::StopEffect)
