// Audio::StopAllSounds: an audio message to the audio thread.
// Stops every playing sound but the music.
#pragma once

#include "foundation/messaging/message.h"

namespace Audio {

class StopAllSounds : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(StopAllSounds)
    VANTRIS_DECLARE_MSGID

    StopAllSounds();
};

}  // namespace Audio

VANTRIS_REGISTER_CLASS(Audio::StopAllSounds);
