// Audio::FadeAmbient: an audio message to the audio thread.
// Fades the ambient loop in or out.
#pragma once

#include <cstdint>

#include "foundation/messaging/message.h"

namespace Audio {

class FadeAmbient : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(FadeAmbient)
    VANTRIS_DECLARE_MSGID

    FadeAmbient();

    bool fadeIn = false;  // true fades in, false out
    int32_t percent = 0;  // where the fade ends, in percent of the level
};

}  // namespace Audio

VANTRIS_REGISTER_CLASS(Audio::FadeAmbient);
