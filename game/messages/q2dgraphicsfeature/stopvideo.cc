#include "game/messages/q2dgraphicsfeature/stopvideo.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGraphicsFeature::StopVideo, "WVST", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGraphicsFeature::StopVideo)
