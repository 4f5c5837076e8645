// Q2DGameFeature::SetPunish: a game message.
// Starts or ends the punishment effect for rapid clicking.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class SetPunish : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SetPunish)
    VANTRIS_DECLARE_MSGID

    SetPunish();

    bool punish;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::SetPunish);
