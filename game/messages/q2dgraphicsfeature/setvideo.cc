#include "game/messages/q2dgraphicsfeature/setvideo.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGraphicsFeature::SetVideo, "WVSE", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGraphicsFeature::SetVideo)

namespace Q2DGraphicsFeature {

SetVideo::SetVideo() : returnToIdle(false), faded(false) {}

}  // namespace Q2DGraphicsFeature
