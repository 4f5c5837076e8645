// Q2DGameFeature::TaskCompleted: a game message.
// Announces that a task was completed.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/guid.h"

namespace Q2DGameFeature {

class TaskCompleted : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(TaskCompleted)
    VANTRIS_DECLARE_MSGID

    TaskCompleted();

    ::Guid taskGuid;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::TaskCompleted);
