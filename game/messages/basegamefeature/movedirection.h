// BaseGameFeature::MoveDirection: a game message.
// Registered so that data naming it resolves; nothing sends or handles it.
#pragma once

#include "foundation/messaging/message.h"

namespace BaseGameFeature {

class MoveDirection : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(MoveDirection)
    VANTRIS_DECLARE_MSGID
};

}  // namespace BaseGameFeature

VANTRIS_REGISTER_CLASS(BaseGameFeature::MoveDirection);
