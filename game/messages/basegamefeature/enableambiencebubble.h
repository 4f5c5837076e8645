// BaseGameFeature::EnableAmbienceBubble: a game message.
// Registered so that data naming it resolves; nothing sends or handles it.
#pragma once

#include "foundation/messaging/message.h"

namespace BaseGameFeature {

class EnableAmbienceBubble : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(EnableAmbienceBubble)
    VANTRIS_DECLARE_MSGID
};

}  // namespace BaseGameFeature

VANTRIS_REGISTER_CLASS(BaseGameFeature::EnableAmbienceBubble);
