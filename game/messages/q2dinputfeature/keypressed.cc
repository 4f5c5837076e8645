#include "game/messages/q2dinputfeature/keypressed.h"

VANTRIS_IMPLEMENT_CLASS(Q2DInputFeature::KeyPressed, "KEPR", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DInputFeature::KeyPressed)
