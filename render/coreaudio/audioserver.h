// Audio::AudioServer: the portable sound server that the portable handler creates; it adds
// nothing to its base.
#pragma once

#include "render/coreaudio/audioserverbase.h"

namespace Audio {

class AudioServer : public AudioServerBase {
    VANTRIS_DECLARE_CLASS(AudioServer)
};

}  // namespace Audio

VANTRIS_REGISTER_CLASS(Audio::AudioServer);
