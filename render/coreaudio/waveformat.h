// WaveFormat: the PCM format record of a sound (format tag, channels, rate, byte rate,
// block alignment, bits per sample, extra size), as the Ogg reader reports it and the
// sound buffers are made with.
#pragma once

#include <cstdint>

namespace Audio {

struct WaveFormat {
    static constexpr uint16_t kFormatPcm = 1;

    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
};

}  // namespace Audio
