// Q2DGameFeature::SetTask: a game message.
// Sets the task button's state.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class SetTask : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SetTask)
    VANTRIS_DECLARE_MSGID

    SetTask();

    bool visible;
    bool enabled;
    bool opened;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::SetTask);
