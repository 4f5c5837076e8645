#include "game/messages/basegamefeature/switchscreen.h"

// Class and message-id definitions for SwitchScreen, derived directly from Messaging::Message.
VANTRIS_IMPLEMENT_CLASS(BaseGameFeature::SwitchScreen, "ATSS", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(BaseGameFeature::SwitchScreen)
