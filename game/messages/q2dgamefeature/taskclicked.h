// Q2DGameFeature::TaskClicked: a game message.
// The task button was clicked.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class TaskClicked : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(TaskClicked)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::TaskClicked);
