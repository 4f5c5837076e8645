#include "game/messages/q2dinputfeature/mouseout.h"

VANTRIS_IMPLEMENT_CLASS(Q2DInputFeature::MouseOut, "MSOT", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DInputFeature::MouseOut)
