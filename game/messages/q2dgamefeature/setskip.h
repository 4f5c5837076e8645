// Q2DGameFeature::SetSkip: a game message.
// Sets the skip button's state.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class SetSkip : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SetSkip)
    VANTRIS_DECLARE_MSGID

    SetSkip();

    bool visible;
    bool enabled;
    bool skipPending;  // the sending game's pending-skip flag
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::SetSkip);
