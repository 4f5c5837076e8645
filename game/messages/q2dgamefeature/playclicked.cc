#include "game/messages/q2dgamefeature/playclicked.h"

// Class and message-id definitions for PlayClicked, a message with no fields.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::PlayClicked, "PLCL", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::PlayClicked)
