/*
 * Registers the task message and its id; visible, enabled and opened all start false.
 */
#include "game/messages/q2dgamefeature/settask.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::SetTask, "SETT", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::SetTask)

namespace Q2DGameFeature {

SetTask::SetTask() : visible(false), enabled(false), opened(false) {}

}  // namespace Q2DGameFeature
