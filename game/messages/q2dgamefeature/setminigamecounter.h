// Q2DGameFeature::SetMinigameCounter: a game message.
// Registered so that data naming it resolves; nothing sends or handles it.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class SetMinigameCounter : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SetMinigameCounter)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::SetMinigameCounter);
