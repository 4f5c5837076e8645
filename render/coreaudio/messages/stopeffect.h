// Audio::StopEffect: an audio message to the audio thread.
// Stops the most recently started effect.
#pragma once

#include "foundation/messaging/message.h"

namespace Audio {

class StopEffect : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(StopEffect)
    VANTRIS_DECLARE_MSGID

    StopEffect();
};

}  // namespace Audio

VANTRIS_REGISTER_CLASS(Audio::StopEffect);
