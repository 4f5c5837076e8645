// Q2DGameFeature::StopEffect: a game message.
// Asks the sound manager to stop the effects.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class StopEffect : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(StopEffect)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::StopEffect);
