// Audio::AudioSound: the sound the portable audio server creates; it adds nothing to its
// base, so its sounds stay silent until a platform gives them playback.
#pragma once

#include "render/coreaudio/audiosoundbase.h"

namespace Audio {

class AudioSound : public AudioSoundBase {
    VANTRIS_DECLARE_CLASS(AudioSound)
};

}  // namespace Audio

VANTRIS_REGISTER_CLASS(Audio::AudioSound);
