#include "game/messages/q2dgamefeature/hintclicked.h"

// Class and message-id definitions for HintClicked, a message with no fields.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::HintClicked, "HICD", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::HintClicked)
