/*
 * Registers the load progress message and its id; progress starts at 0.0, a fraction meaning
 * nothing is loaded yet.
 */
#include "game/messages/q2dgamefeature/showloadprogress.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::ShowLoadProgress, "BSPF", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::ShowLoadProgress)

namespace Q2DGameFeature {

ShowLoadProgress::ShowLoadProgress() : progress(0.0f) {}

}  // namespace Q2DGameFeature
