#include "game/messages/q2dgraphicsfeature/startvideo.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGraphicsFeature::StartVideo, "WVSR", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGraphicsFeature::StartVideo)
