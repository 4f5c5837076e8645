// Q2DGameFeature::TriggerCompleted: a game message.
// Heard by the trigger-completed condition, which does nothing with it.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class TriggerCompleted : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(TriggerCompleted)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::TriggerCompleted);
