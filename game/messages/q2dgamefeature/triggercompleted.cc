/*
 * Registers the field-less trigger-completed message and gives it a message id.
 */
#include "game/messages/q2dgamefeature/triggercompleted.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::TriggerCompleted, "MTCD", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::TriggerCompleted)
