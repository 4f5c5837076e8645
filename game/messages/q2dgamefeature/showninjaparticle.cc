/*
 * Registers ShowNinjaParticle with the class system and gives it a message id.
 */
#include "game/messages/q2dgamefeature/showninjaparticle.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::ShowNinjaParticle, "SHNP", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::ShowNinjaParticle)
