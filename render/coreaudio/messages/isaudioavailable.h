// Audio::IsAudioAvailable: an audio message to the audio thread.
// Asks whether sound output works; the audio thread answers in `available`.
#pragma once

#include "foundation/messaging/message.h"

namespace Audio {

class IsAudioAvailable : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(IsAudioAvailable)
    VANTRIS_DECLARE_MSGID

    IsAudioAvailable();

    bool available = false;  // written by the audio thread: false when the sound device could not be opened
};

}  // namespace Audio

VANTRIS_REGISTER_CLASS(Audio::IsAudioAvailable);
