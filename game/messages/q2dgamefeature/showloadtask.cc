/*
 * Registers the load task message and its id; task keeps its String default until a sender sets
 * it.
 */
#include "game/messages/q2dgamefeature/showloadtask.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::ShowLoadTask, "BSTS", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::ShowLoadTask)

namespace Q2DGameFeature {

ShowLoadTask::ShowLoadTask() = default;

}  // namespace Q2DGameFeature
