// Audio::FadeMusic: an audio message to the audio thread.
// Fades the music in or out.
#pragma once

#include <cstdint>

#include "foundation/messaging/message.h"

namespace Audio {

class FadeMusic : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(FadeMusic)
    VANTRIS_DECLARE_MSGID

    FadeMusic();

    bool fadeIn = false;  // true fades in, false out
    int32_t percent = 0;  // where the fade ends, in percent of the level
};

}  // namespace Audio

VANTRIS_REGISTER_CLASS(Audio::FadeMusic);
