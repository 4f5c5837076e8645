// Q2DGameFeature::TaskAdded: a game message.
// Announces that a task became active.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/guid.h"

namespace Q2DGameFeature {

class TaskAdded : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(TaskAdded)
    VANTRIS_DECLARE_MSGID

    TaskAdded();

    ::Guid taskGuid;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::TaskAdded);
