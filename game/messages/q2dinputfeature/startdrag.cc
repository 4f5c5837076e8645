#include "game/messages/q2dinputfeature/startdrag.h"

VANTRIS_IMPLEMENT_CLASS(Q2DInputFeature::StartDrag, "STAD", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DInputFeature::StartDrag)
