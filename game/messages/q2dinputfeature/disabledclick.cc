#include "game/messages/q2dinputfeature/disabledclick.h"

VANTRIS_IMPLEMENT_CLASS(Q2DInputFeature::DisabledClick, "DCLK", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DInputFeature::DisabledClick)
