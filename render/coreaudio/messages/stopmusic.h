// Audio::StopMusic: an audio message to the audio thread.
// Stops the current music and forgets its name.
#pragma once

#include "foundation/messaging/message.h"

namespace Audio {

class StopMusic : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(StopMusic)
    VANTRIS_DECLARE_MSGID

    StopMusic();
};

}  // namespace Audio

VANTRIS_REGISTER_CLASS(Audio::StopMusic);
