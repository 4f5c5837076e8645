/*
 * Registers the task-completed message and its id; the empty constructor leaves taskGuid
 * default-constructed.
 */
#include "game/messages/q2dgamefeature/taskcompleted.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::TaskCompleted, "COMT", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::TaskCompleted)

namespace Q2DGameFeature {

TaskCompleted::TaskCompleted() {}

}  // namespace Q2DGameFeature
