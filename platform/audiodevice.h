// Sound output layer: one output device that mixes any number of secondary sound buffers
// in software. A buffer holds 8- or 16-bit PCM at its own rate and channel count; it
// plays once or in a loop from a play cursor, with a volume in hundredths of a decibel,
// a pan and a frequency, and can be locked (a circular region of one or two parts) for
// writing while it plays. Duplicates share one block of data but have their own cursor,
// volume and state. The sound buffer classes of the audio thread are its only users.
//
// Back ends: the SDL device (real output; SDL's "disk" and "dummy" drivers serve tests)
// and the null device (no output: buffers advance with the clock, nothing is heard).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Platform {

/// PCM format of a buffer or of the device (integer samples, channels interleaved).
struct AudioFormat {
    uint16_t channels = 2;
    uint32_t samplesPerSecond = 22050;
    uint16_t bitsPerSample = 16;

    /// Bytes per frame (one sample of every channel).
    uint32_t BlockAlign() const { return uint32_t(bitsPerSample / 8) * channels; }
    /// Whether the mixer can play it: 1 or 2 channels of 8 or 16 bits at 100 Hz or more.
    bool IsValid() const;
};

/// Volume range in hundredths of a decibel: 0 is full level, -10000 is silence.
constexpr int32_t kAudioVolumeMin = -10000;
constexpr int32_t kAudioVolumeMax = 0;
/// Pan range: -10000 full left, 0 centre, 10000 full right.
constexpr int32_t kAudioPanLeft = -10000;
constexpr int32_t kAudioPanRight = 10000;
/// Frequency range of SetFrequency; 0 restores the buffer format's own rate.
constexpr uint32_t kAudioFrequencyMin = 100;
constexpr uint32_t kAudioFrequencyMax = 200000;

/// Gain factor of a volume: 10^(hundredths / 2000) with the volume clamped to its range;
/// kAudioVolumeMin gives exactly 0.
float AudioVolumeToGain(int32_t hundredths);

/// Status bits of a buffer.
constexpr uint32_t kAudioBufferPlaying = 0x1;
constexpr uint32_t kAudioBufferLooping = 0x4;

class AudioBuffer {
public:
    virtual ~AudioBuffer() = default;

    /// Called to start playing from the play cursor; with `looping` the buffer repeats at
    /// its end, else it stops there (the play cursor then stands at 0).
    virtual void Play(bool looping) = 0;
    /// Called to stop playing; the play cursor stays where it is.
    virtual void Stop() = 0;
    /// Called to ask for kAudioBufferPlaying / kAudioBufferLooping.
    virtual uint32_t GetStatus() const = 0;
    /// Called to move the play cursor (bytes, rounded down to a whole frame, modulo the size).
    virtual void SetCurrentPosition(uint32_t byteOffset) = 0;
    /// Called to read the play cursor and the write cursor, the first byte that the mixer
    /// has not yet taken (a little ahead of the play cursor while playing), both in bytes.
    virtual void GetCurrentPosition(uint32_t* play, uint32_t* write) const = 0;
    /// Called to set the volume (clamped to its range).
    virtual void SetVolume(int32_t hundredths) = 0;
    virtual int32_t GetVolume() const = 0;
    /// Called to set the pan (clamped to its range).
    virtual void SetPan(int32_t pan) = 0;
    virtual int32_t GetPan() const = 0;
    /// Called to play at another sample rate (clamped); 0 restores the format's own rate.
    virtual void SetFrequency(uint32_t samplesPerSecond) = 0;
    virtual uint32_t GetFrequency() const = 0;
    /// Called to get a writable region of `bytes` at `offset`, taken circularly: the first
    /// part runs to the end of the buffer at most, the second (or null and 0) from its
    /// start. False for an offset or a size outside the buffer.
    virtual bool Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
                      uint32_t* bytes2) = 0;
    /// Called when the region is written; the data is used from now on.
    virtual void Unlock() = 0;
    virtual uint32_t GetSize() const = 0;
    virtual const AudioFormat& GetFormat() const = 0;
};

class AudioDevice {
public:
    /// Capability flags that back ends declare.
    static constexpr uint32_t kCapAudible = 0x1;  ///< output reaches a sound device

    virtual ~AudioDevice() = default;

    /// Called once to open output, asking for the primary format. False when no device
    /// can be opened; GetLastError then says why.
    virtual bool Open(const AudioFormat& primary) = 0;
    /// Called to end output; buffers still held keep working as silent, stopped buffers.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual uint32_t GetCapabilities() const = 0;
    /// The format the device really plays (its rate may differ from the one asked for:
    /// the mixer resamples every buffer to it).
    virtual AudioFormat GetOutputFormat() const = 0;
    /// Called to ask for another primary format; the device keeps playing at its own
    /// rate and resamples. False for a format the mixer cannot take.
    virtual bool SetPrimaryFormat(const AudioFormat& format) = 0;
    /// Called to create a stopped buffer of `bytes` (rounded down to whole frames) of
    /// silence; null for an invalid format or size.
    virtual std::shared_ptr<AudioBuffer> CreateBuffer(const AudioFormat& format, uint32_t bytes) = 0;
    /// Called to make a stopped buffer that shares the data of `original` (a buffer of this
    /// device) with its own cursor, volume, pan and frequency.
    virtual std::shared_ptr<AudioBuffer> DuplicateBuffer(const AudioBuffer& original) = 0;
    /// Why the last Open failed.
    virtual std::string GetLastError() const = 0;
};

/// The real device over SDL's audio (SDL_AUDIODRIVER picks the driver).
std::unique_ptr<AudioDevice> CreateSdlAudioDevice();
/// No output. Buffers advance with `clock` (seconds, monotonic; the system's monotonic
/// clock when empty), read each time a buffer is asked or changed.
std::unique_ptr<AudioDevice> CreateNullAudioDevice(std::function<double()> clock = {});

}  // namespace Platform
