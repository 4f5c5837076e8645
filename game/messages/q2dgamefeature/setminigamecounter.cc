/*
 * Registers the field-less SetMinigameCounter class and gives it a message id.
 */
#include "game/messages/q2dgamefeature/setminigamecounter.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::SetMinigameCounter, "SMGC", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::SetMinigameCounter)
