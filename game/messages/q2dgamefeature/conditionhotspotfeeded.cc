#include "game/messages/q2dgamefeature/conditionhotspotfeeded.h"

// Class and message-id definitions for ConditionHotSpotFeeded, derived directly from
// Messaging::Message.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::ConditionHotSpotFeeded, "MCHF", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::ConditionHotSpotFeeded)
