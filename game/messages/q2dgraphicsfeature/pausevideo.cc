#include "game/messages/q2dgraphicsfeature/pausevideo.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGraphicsFeature::PauseVideo, "WVPO", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGraphicsFeature::PauseVideo)

namespace Q2DGraphicsFeature {

PauseVideo::PauseVideo() {}

}  // namespace Q2DGraphicsFeature
