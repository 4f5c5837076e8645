// Audio::PlaySoundBase: an audio message to the audio thread.
// Base of the play requests: the sound's resource name.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/string.h"

namespace Audio {

class PlaySoundBase : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(PlaySoundBase)
    VANTRIS_DECLARE_MSGID

    PlaySoundBase();

    ::String resourceName;  // "music:", "sound:" or "ambient:" followed by the sound's name
    bool flag = true;  // kept for the protocol; not read
};

}  // namespace Audio

VANTRIS_REGISTER_CLASS(Audio::PlaySoundBase);
