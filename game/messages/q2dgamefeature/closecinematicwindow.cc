#include "game/messages/q2dgamefeature/closecinematicwindow.h"

// Class and message-id definitions for CloseCinematicWindow, a message with no fields.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::CloseCinematicWindow, "CCIW", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::CloseCinematicWindow)
