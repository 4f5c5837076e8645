/*
 * Registers the task-added message and its id; taskGuid is default-constructed until the sender
 * fills it.
 */
#include "game/messages/q2dgamefeature/taskadded.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::TaskAdded, "ADDT", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::TaskAdded)

namespace Q2DGameFeature {

TaskAdded::TaskAdded() {}

}  // namespace Q2DGameFeature
