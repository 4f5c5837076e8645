#include "game/messages/q2dinputfeature/emptyclick.h"

VANTRIS_IMPLEMENT_CLASS(Q2DInputFeature::EmptyClick, "_EMP", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DInputFeature::EmptyClick)
