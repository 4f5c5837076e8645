#include "game/messages/q2dgraphicsfeature/resumevideo.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGraphicsFeature::ResumeVideo, "WVRS", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGraphicsFeature::ResumeVideo)
