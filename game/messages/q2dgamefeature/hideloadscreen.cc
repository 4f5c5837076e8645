#include "game/messages/q2dgamefeature/hideloadscreen.h"

// Class and message-id definitions for HideLoadScreen, a message with no fields.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::HideLoadScreen, "HLSL", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::HideLoadScreen)
