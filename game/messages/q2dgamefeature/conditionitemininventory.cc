#include "game/messages/q2dgamefeature/conditionitemininventory.h"

// Class and message-id definitions for ConditionItemInInventory, a message with no fields.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::ConditionItemInInventory, "MCII", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::ConditionItemInInventory)
