// Audio::PauseAllSounds: an audio message to the audio thread.
// Pauses (pause true) or resumes (false) every sound.
#pragma once

#include "foundation/messaging/message.h"

namespace Audio {

class PauseAllSounds : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(PauseAllSounds)
    VANTRIS_DECLARE_MSGID

    PauseAllSounds();

    bool pause = true;  // true pauses, false resumes
};

}  // namespace Audio

VANTRIS_REGISTER_CLASS(Audio::PauseAllSounds);
