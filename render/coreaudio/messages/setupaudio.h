// Audio::SetupAudio: an audio message to the audio thread.
// Records on the audio thread that audio was set up; created through the factory only.
#pragma once

#include <cstdint>

#include "foundation/messaging/message.h"

namespace Audio {

class SetupAudio : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SetupAudio)
    VANTRIS_DECLARE_MSGID

    SetupAudio();

    int32_t value = 0;  // not read by any component
};

}  // namespace Audio

VANTRIS_REGISTER_CLASS(Audio::SetupAudio);
