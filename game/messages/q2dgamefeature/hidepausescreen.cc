#include "game/messages/q2dgamefeature/hidepausescreen.h"

// Class and message-id definitions for HidePauseScreen, a message with no fields.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::HidePauseScreen, "HPSZ", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::HidePauseScreen)
