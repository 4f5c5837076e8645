#include "game/messages/q2dgamefeature/canusepunish.h"

// Class and message-id definitions for CanUsePunish, a message with no fields.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::CanUsePunish, "CUSP", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::CanUsePunish)
