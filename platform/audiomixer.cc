#include "platform/audiomixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace Platform {

bool AudioFormat::IsValid() const {
    return (channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16) &&
           samplesPerSecond >= kAudioFrequencyMin && samplesPerSecond <= kAudioFrequencyMax;
}

float AudioVolumeToGain(int32_t hundredths) {
    hundredths = std::clamp(hundredths, kAudioVolumeMin, kAudioVolumeMax);
    if (hundredths == kAudioVolumeMin) return 0.0f;
    return std::pow(10.0f, float(hundredths) / 2000.0f);
}

namespace {

// Cursor positions are fixed point: whole source frames in the high 32 bits, the
// fraction in the low 32 bits.
constexpr int kFracBits = 32;
constexpr uint64_t kFracOne = uint64_t(1) << kFracBits;
// The fraction's top 16 bits weigh the interpolation (a signed 32-bit value converts to
// float in one instruction; the low bits are below a 16-bit sample's resolution).
constexpr float kFracScale = 1.0f / 65536.0f;
inline float FracOf(uint64_t position) { return float(int32_t(uint32_t(position) >> 16)) * kFracScale; }
// Frames mixed per pass into the accumulator on the stack.
constexpr uint32_t kChunkFrames = 512;
// How far the write cursor runs ahead of the play cursor while playing, in seconds of the
// buffer's own rate: the data the device may already have taken.
constexpr double kWriteLead = 0.01;

// Sample data that duplicates share.
struct SampleData {
    std::vector<uint8_t> bytes;
};

}  // namespace

struct Voice;

struct AudioMixer::Core {
    mutable std::mutex lock;
    std::vector<Voice*> voices;
    AudioFormat output{2, 22050, 16};
    std::function<void()> pump;
    bool shutdown = false;

    void Pump() const {
        if (pump) pump();
    }
    void MixVoice(Voice& voice, float* acc, uint32_t frames);
    void AdvanceVoice(Voice& voice, uint64_t frames);
    uint64_t StepOf(const Voice& voice) const;
};

// One buffer: its own cursor and settings over shared data. All fields but `core`, `data`
// and `format` are guarded by the core's lock.
struct Voice final : AudioBuffer {
    Voice(std::shared_ptr<AudioMixer::Core> owner, std::shared_ptr<SampleData> samples, const AudioFormat& fmt)
        : core(std::move(owner)), data(std::move(samples)), format(fmt) {
        frames = uint32_t(data->bytes.size() / format.BlockAlign());
        std::lock_guard<std::mutex> guard(core->lock);
        core->voices.push_back(this);
    }
    ~Voice() override {
        std::lock_guard<std::mutex> guard(core->lock);
        auto it = std::find(core->voices.begin(), core->voices.end(), this);
        if (it != core->voices.end()) core->voices.erase(it);
    }

    void Play(bool loop) override {
        core->Pump();
        std::lock_guard<std::mutex> guard(core->lock);
        if (core->shutdown || frames == 0) return;
        playing = true;
        looping = loop;
    }
    void Stop() override {
        core->Pump();
        std::lock_guard<std::mutex> guard(core->lock);
        playing = false;
    }
    uint32_t GetStatus() const override {
        core->Pump();
        std::lock_guard<std::mutex> guard(core->lock);
        uint32_t status = 0;
        if (playing) status |= kAudioBufferPlaying;
        if (playing && looping) status |= kAudioBufferLooping;
        return status;
    }
    void SetCurrentPosition(uint32_t byteOffset) override {
        core->Pump();
        std::lock_guard<std::mutex> guard(core->lock);
        position = frames ? (uint64_t(byteOffset / format.BlockAlign()) % frames) << kFracBits : 0;
    }
    void GetCurrentPosition(uint32_t* play, uint32_t* write) const override {
        core->Pump();
        std::lock_guard<std::mutex> guard(core->lock);
        const uint32_t block = format.BlockAlign();
        const uint32_t playFrame = uint32_t(position >> kFracBits);
        uint32_t writeFrame = playFrame;
        if (playing && frames) {
            const uint32_t rate = frequency ? frequency : format.samplesPerSecond;
            const uint32_t lead = std::max<uint32_t>(1, uint32_t(std::ceil(rate * kWriteLead)));
            writeFrame = uint32_t((uint64_t(playFrame) + lead) % frames);
        }
        if (play) *play = playFrame * block;
        if (write) *write = writeFrame * block;
    }
    void SetVolume(int32_t hundredths) override {
        core->Pump();
        std::lock_guard<std::mutex> guard(core->lock);
        volume = std::clamp(hundredths, kAudioVolumeMin, kAudioVolumeMax);
        UpdateGains();
    }
    int32_t GetVolume() const override {
        std::lock_guard<std::mutex> guard(core->lock);
        return volume;
    }
    void SetPan(int32_t value) override {
        core->Pump();
        std::lock_guard<std::mutex> guard(core->lock);
        pan = std::clamp(value, kAudioPanLeft, kAudioPanRight);
        UpdateGains();
    }
    int32_t GetPan() const override {
        std::lock_guard<std::mutex> guard(core->lock);
        return pan;
    }
    void SetFrequency(uint32_t samplesPerSecond) override {
        core->Pump();
        std::lock_guard<std::mutex> guard(core->lock);
        frequency = samplesPerSecond == 0 ? 0 : std::clamp(samplesPerSecond, kAudioFrequencyMin, kAudioFrequencyMax);
    }
    uint32_t GetFrequency() const override {
        std::lock_guard<std::mutex> guard(core->lock);
        return frequency ? frequency : format.samplesPerSecond;
    }
    bool Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
              uint32_t* bytes2) override {
        const uint32_t size = GetSize();
        if (!part1 || !bytes1 || offset >= size || bytes > size || bytes == 0) return false;
        uint8_t* base = data->bytes.data();
        const uint32_t first = std::min(bytes, size - offset);
        *part1 = base + offset;
        *bytes1 = first;
        const uint32_t second = bytes - first;
        if (part2) *part2 = second ? base : nullptr;
        if (bytes2) *bytes2 = second;
        // A caller that cannot take a second part gets only the first.
        return second == 0 || (part2 && bytes2);
    }
    void Unlock() override {}
    uint32_t GetSize() const override { return frames * format.BlockAlign(); }
    const AudioFormat& GetFormat() const override { return format; }

    // Per-channel gains from volume and pan: a pan to one side attenuates the other.
    void UpdateGains() {
        const float gain = AudioVolumeToGain(volume);
        gainLeft = gain * (pan > 0 ? AudioVolumeToGain(-pan) : 1.0f);
        gainRight = gain * (pan < 0 ? AudioVolumeToGain(pan) : 1.0f);
    }

    const std::shared_ptr<AudioMixer::Core> core;
    const std::shared_ptr<SampleData> data;
    const AudioFormat format;
    uint32_t frames = 0;
    uint64_t position = 0;
    bool playing = false;
    bool looping = false;
    int32_t volume = 0;
    int32_t pan = 0;
    uint32_t frequency = 0;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
};

uint64_t AudioMixer::Core::StepOf(const Voice& voice) const {
    const uint64_t rate = voice.frequency ? voice.frequency : voice.format.samplesPerSecond;
    return (rate << kFracBits) / output.samplesPerSecond;
}

namespace {

inline float SampleAt(const uint8_t* bytes, uint32_t index, bool eightBit) {
    if (eightBit) return float(int32_t(bytes[index]) - 128) * 256.0f;
    int16_t value;
    std::memcpy(&value, bytes + size_t(index) * 2, 2);
    return float(value);
}

// The common case, a 16-bit buffer away from its last frame: no end test per frame.
template <int Channels>
void MixRun16(const int16_t* src, uint64_t& pos, uint64_t step, uint32_t count, float gl, float gr, float* acc,
              int outChannels) {
    for (uint32_t f = 0; f < count; f++) {
        const uint32_t i = uint32_t(pos >> kFracBits);
        const float frac = FracOf(pos);
        float left;
        float right;
        if constexpr (Channels == 1) {
            const float a = src[i];
            left = right = a + (float(src[i + 1]) - a) * frac;
        } else {
            const float la = src[2 * i];
            const float ra = src[2 * i + 1];
            left = la + (float(src[2 * i + 2]) - la) * frac;
            right = ra + (float(src[2 * i + 3]) - ra) * frac;
        }
        if (outChannels == 2) {
            acc[2 * f] += left * gl;
            acc[2 * f + 1] += right * gr;
        } else {
            acc[f] += 0.5f * (left * gl + right * gr);
        }
        pos += step;
    }
}

// A 16-bit buffer at the output rate, on a whole frame: no interpolation, a straight
// scaled sum that the compiler can vectorise.
template <int Channels>
void MixRun16Exact(const int16_t* src, uint32_t first, uint32_t count, float gl, float gr, float* acc,
                   int outChannels) {
    const int16_t* in = src + size_t(first) * Channels;
    if (outChannels == 2 && Channels == 2) {
        // Interleaved in and out alike: one flat loop over the samples.
        const float gains[2] = {gl, gr};
        const uint32_t samples = count * 2;
        for (uint32_t s = 0; s < samples; s += 2) {
            acc[s] += float(in[s]) * gains[0];
            acc[s + 1] += float(in[s + 1]) * gains[1];
        }
    } else if (outChannels == 2) {
        for (uint32_t f = 0; f < count; f++) {
            const float left = in[f * Channels];
            const float right = in[f * Channels + (Channels - 1)];
            acc[2 * f] += left * gl;
            acc[2 * f + 1] += right * gr;
        }
    } else {
        for (uint32_t f = 0; f < count; f++) {
            acc[f] += 0.5f * (float(in[f * Channels]) * gl + float(in[f * Channels + (Channels - 1)]) * gr);
        }
    }
}

}  // namespace

void AudioMixer::Core::MixVoice(Voice& voice, float* acc, uint32_t frames) {
    const uint64_t step = StepOf(voice);
    const uint64_t end = uint64_t(voice.frames) << kFracBits;
    const uint8_t* bytes = voice.data->bytes.data();
    const int channels = voice.format.channels;
    const bool eightBit = voice.format.bitsPerSample == 8;
    const int outChannels = output.channels;
    const float gl = voice.gainLeft;
    const float gr = voice.gainRight;
    uint32_t done = 0;
    while (done < frames) {
        // Frames that can go before the cursor reaches the last source frame, where the
        // next sample for the interpolation lies across the end.
        const uint64_t safeEnd = end - kFracOne;
        if (!eightBit && voice.position < safeEnd && step > 0) {
            uint64_t run = (safeEnd - voice.position + step - 1) / step;
            run = std::min<uint64_t>(run, frames - done);
            const auto* src = reinterpret_cast<const int16_t*>(bytes);
            float* out = acc + size_t(done) * outChannels;
            if (step == kFracOne && uint32_t(voice.position) == 0) {
                const uint32_t first = uint32_t(voice.position >> kFracBits);
                if (channels == 1) {
                    MixRun16Exact<1>(src, first, uint32_t(run), gl, gr, out, outChannels);
                } else {
                    MixRun16Exact<2>(src, first, uint32_t(run), gl, gr, out, outChannels);
                }
                voice.position += step * run;
            } else if (channels == 1) {
                MixRun16<1>(src, voice.position, step, uint32_t(run), gl, gr, out, outChannels);
            } else {
                MixRun16<2>(src, voice.position, step, uint32_t(run), gl, gr, out, outChannels);
            }
            done += uint32_t(run);
            continue;
        }
        // One frame near the end (or of 8-bit data), with the end handled.
        const uint32_t i = uint32_t(voice.position >> kFracBits);
        const uint32_t next = i + 1 < voice.frames ? i + 1 : (voice.looping ? 0 : i);
        const float frac = FracOf(voice.position);
        float left;
        float right;
        if (channels == 1) {
            const float a = SampleAt(bytes, i, eightBit);
            left = right = a + (SampleAt(bytes, next, eightBit) - a) * frac;
        } else {
            const float la = SampleAt(bytes, 2 * i, eightBit);
            const float ra = SampleAt(bytes, 2 * i + 1, eightBit);
            left = la + (SampleAt(bytes, 2 * next, eightBit) - la) * frac;
            right = ra + (SampleAt(bytes, 2 * next + 1, eightBit) - ra) * frac;
        }
        float* out = acc + size_t(done) * outChannels;
        if (outChannels == 2) {
            out[0] += left * gl;
            out[1] += right * gr;
        } else {
            out[0] += 0.5f * (left * gl + right * gr);
        }
        done++;
        voice.position += step;
        if (voice.position >= end) {
            if (voice.looping) {
                voice.position %= end;
            } else {
                voice.playing = false;
                voice.position = 0;
                return;
            }
        }
    }
}

void AudioMixer::Core::AdvanceVoice(Voice& voice, uint64_t frames) {
    const unsigned __int128 moved = (unsigned __int128)StepOf(voice) * frames + voice.position;
    const uint64_t end = uint64_t(voice.frames) << kFracBits;
    if (moved < end) {
        voice.position = uint64_t(moved);
    } else if (voice.looping) {
        voice.position = uint64_t(moved % end);
    } else {
        voice.playing = false;
        voice.position = 0;
    }
}

AudioMixer::AudioMixer() : core_(std::make_shared<Core>()) {}

AudioMixer::~AudioMixer() { Shutdown(); }

void AudioMixer::SetOutputFormat(const AudioFormat& format) {
    std::lock_guard<std::mutex> guard(core_->lock);
    core_->output = format;
}

AudioFormat AudioMixer::GetOutputFormat() const {
    std::lock_guard<std::mutex> guard(core_->lock);
    return core_->output;
}

void AudioMixer::SetPump(std::function<void()> pump) { core_->pump = std::move(pump); }

std::shared_ptr<AudioBuffer> AudioMixer::CreateBuffer(const AudioFormat& format, uint32_t bytes) {
    if (!format.IsValid() || bytes < format.BlockAlign()) return nullptr;
    auto data = std::make_shared<SampleData>();
    // Silence: 0 for 16-bit data, the midpoint for unsigned 8-bit data.
    data->bytes.assign(bytes - bytes % format.BlockAlign(), format.bitsPerSample == 8 ? 128 : 0);
    return std::make_shared<Voice>(core_, std::move(data), format);
}

std::shared_ptr<AudioBuffer> AudioMixer::DuplicateBuffer(const AudioBuffer& original) {
    const auto* voice = dynamic_cast<const Voice*>(&original);
    if (!voice || voice->core != core_) return nullptr;
    auto copy = std::make_shared<Voice>(core_, voice->data, voice->format);
    std::lock_guard<std::mutex> guard(core_->lock);
    copy->volume = voice->volume;
    copy->pan = voice->pan;
    copy->frequency = voice->frequency;
    copy->UpdateGains();
    return copy;
}

void AudioMixer::Render(int16_t* out, uint32_t frames) {
    std::lock_guard<std::mutex> guard(core_->lock);
    const int outChannels = core_->output.channels;
    float acc[kChunkFrames * 2];
    while (frames > 0) {
        const uint32_t chunk = std::min(frames, kChunkFrames);
        std::fill(acc, acc + chunk * outChannels, 0.0f);
        for (Voice* voice : core_->voices) {
            if (voice->playing) core_->MixVoice(*voice, acc, chunk);
        }
        const uint32_t samples = chunk * outChannels;
        for (uint32_t s = 0; s < samples; s++) {
            // Saturate: a sum past the 16-bit range is held at its limit; then round to
            // the nearest sample.
            const float v = std::clamp(acc[s], -32768.0f, 32767.0f);
            out[s] = int16_t(v >= 0.0f ? int32_t(v + 0.5f) : -int32_t(0.5f - v));
        }
        out += samples;
        frames -= chunk;
    }
}

void AudioMixer::Advance(uint64_t frames) {
    std::lock_guard<std::mutex> guard(core_->lock);
    for (Voice* voice : core_->voices) {
        if (voice->playing) core_->AdvanceVoice(*voice, frames);
    }
}

int32_t AudioMixer::GetNumBuffers() const {
    std::lock_guard<std::mutex> guard(core_->lock);
    return int32_t(core_->voices.size());
}

int32_t AudioMixer::GetNumPlaying() const {
    std::lock_guard<std::mutex> guard(core_->lock);
    return int32_t(std::count_if(core_->voices.begin(), core_->voices.end(), [](Voice* v) { return v->playing; }));
}

void AudioMixer::Shutdown() {
    std::lock_guard<std::mutex> guard(core_->lock);
    core_->shutdown = true;
    for (Voice* voice : core_->voices) voice->playing = false;
}

}  // namespace Platform
