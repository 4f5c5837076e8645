#include "game/messages/q2dgamefeature/setaskwindow.h"

// Class and message-id definitions for SetAskWindow, derived directly from Messaging::Message.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::SetAskWindow, "SASW", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::SetAskWindow)
