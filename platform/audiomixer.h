// AudioMixer: the software mixer under both audio back ends. It keeps the buffers
// (voices) of one device and mixes the playing ones into the device's output format:
// band-limited resampling (libsamplerate) from each buffer's rate, volume and pan as gains,
// sums that saturate at the 16-bit limits instead of wrapping.
//
// Threads: the audio thread creates and drives buffers; the device's own thread (SDL's
// callback) calls Render. One mutex guards the voice list and the voice states; the audio
// thread holds it only for constant-time changes (never while decoding or writing sample
// data: a locked region is written outside it), so Render never waits on the audio
// thread's work.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/audiodevice.h"

namespace Platform {

class AudioMixer {
public:
    AudioMixer();
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    /// The format Render writes: 1 or 2 channels of 16 bits at any rate.
    void SetOutputFormat(const AudioFormat& format);
    AudioFormat GetOutputFormat() const;

    /// A hook run before every buffer operation, outside the mixer's lock (the null device
    /// advances its buffers there).
    void SetPump(std::function<void()> pump);

    std::shared_ptr<AudioBuffer> CreateBuffer(const AudioFormat& format, uint32_t bytes);
    /// Null when `original` is not a buffer of this mixer.
    std::shared_ptr<AudioBuffer> DuplicateBuffer(const AudioBuffer& original);

    /// Mixes `frames` frames of every playing buffer into `out` (interleaved 16-bit in the
    /// output format), advancing their cursors; silence when nothing plays.
    void Render(int16_t* out, uint32_t frames);
    /// Advances every playing buffer by `frames` output frames without producing output
    /// (the same cursor arithmetic as Render).
    void Advance(uint64_t frames);
    /// Buffers that exist / that are playing.
    int32_t GetNumBuffers() const;
    int32_t GetNumPlaying() const;

    /// Stops every buffer; later Play calls on them are ignored (the device has closed).
    void Shutdown();

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

}  // namespace Platform
