// Audio::PlayWave: an audio message to the audio thread.
// Plays a sound of one kind: music, effect or ambient loop.
#pragma once

#include <cstdint>

#include "render/coreaudio/messages/playsoundbase.h"

namespace Audio {

class PlayWave : public PlaySoundBase {
    VANTRIS_DECLARE_CLASS(PlayWave)
    VANTRIS_DECLARE_MSGID

    PlayWave();

    int32_t count = 1;  // kept for the protocol; not read
    float gain = 1.0f;  // kept for the protocol; not read
    float offset = 0.0f;  // kept for the protocol; not read
    bool option = false;  // kept for the protocol; not read
    bool looping = false;  // true for music and ambient: the sound repeats
    int32_t kind = 0;  // 0 music, 1 effect, 2 ambient
    bool loopRequested = false;  // the effect request's own loop flag, carried along; not read
};

}  // namespace Audio

VANTRIS_REGISTER_CLASS(Audio::PlayWave);
