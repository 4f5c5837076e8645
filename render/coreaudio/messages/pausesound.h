// Audio::PauseSound: an audio message to the audio thread.
// Pauses or resumes the current sound of one kind.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/string.h"

namespace Audio {

class PauseSound : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(PauseSound)
    VANTRIS_DECLARE_MSGID

    PauseSound();

    bool resume = false;  // true resumes, false pauses
    ::String soundType;  // "music", "ambient", anything else the current effect
};

}  // namespace Audio

VANTRIS_REGISTER_CLASS(Audio::PauseSound);
