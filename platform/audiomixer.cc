#include "platform/audiomixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include <samplerate.h>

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
// Source frames handed to a voice's resampler at a time. Small, so that the resampler
// reads little beyond the play cursor: with its filter's reach it stays well inside the
// write lead below, where a streaming buffer's data is already written.
constexpr uint32_t kFeedFrames = 32;
// How far the write cursor runs ahead of the play cursor while playing, in seconds of the
// buffer's own rate: the data the device may already have taken.
constexpr double kWriteLead = 0.01;

}  // namespace

// Sample data that duplicates share. Outside the anonymous namespace, as Voice holds it.
struct SampleData {
    std::vector<uint8_t> bytes;
};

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
    bool MixResampled(Voice& voice, float* acc, uint32_t frames, uint64_t step);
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
        if (resampler) src_delete(resampler);
    }

    void Play(bool loop) override {
        core->Pump();
        std::lock_guard<std::mutex> guard(core->lock);
        if (core->shutdown || frames == 0) return;
        if (!playing) resync = true;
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
        resync = true;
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

    // Band-limited resampling (libsamplerate), made when the voice first plays at another
    // rate than the output's. It reads the data from `feed` on, a little ahead of the
    // cursor; `resync` starts it afresh at the cursor (after a jump, a stop or a pass
    // through the other paths).
    SRC_STATE* resampler = nullptr;
    uint64_t feed = 0;
    bool resync = true;
    float feedFrames[kFeedFrames * 2] = {};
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

// Four-lane vectors through the compiler's vector extension (SSE2 on x86-64, NEON on
// ARM). Every lane does the scalar arithmetic of the one-frame path in the same order, so
// the vector paths give the same samples, bit for bit.
using Float4 = float __attribute__((vector_size(16)));
using Int4 = int32_t __attribute__((vector_size(16)));
using Short8 = int16_t __attribute__((vector_size(16)));
using Word4 = uint32_t __attribute__((vector_size(16)));
using Quad2 = uint64_t __attribute__((vector_size(16)));
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the sample widening below assumes little-endian lanes");

// Eight 16-bit samples to floats, lanes 0-3 and 4-7: each sample goes to the high half of
// a 32-bit lane and is shifted down with its sign (two instructions a half on SSE2, where
// a direct conversion would go sample by sample).
inline Float4 WidenLow(Short8 samples) {
    const Short8 zero = {};
    const Int4 lanes = reinterpret_cast<Int4>(__builtin_shufflevector(zero, samples, 0, 8, 1, 9, 2, 10, 3, 11));
    return __builtin_convertvector(lanes >> 16, Float4);
}
inline Float4 WidenHigh(Short8 samples) {
    const Short8 zero = {};
    const Int4 lanes = reinterpret_cast<Int4>(__builtin_shufflevector(zero, samples, 4, 12, 5, 13, 6, 14, 7, 15));
    return __builtin_convertvector(lanes >> 16, Float4);
}
// The samples at `in` as one unsigned value of their total size.
template <typename T>
inline T LoadBits(const int16_t* in) {
    T bits;
    std::memcpy(&bits, in, sizeof bits);
    return bits;
}
inline Short8 LoadShort8(const int16_t* in) {
    Short8 samples;
    std::memcpy(&samples, in, sizeof samples);
    return samples;
}
inline Float4 LoadFloats(const float* in) {
    Float4 values;
    std::memcpy(&values, in, sizeof values);
    return values;
}
inline void StoreFloats(float* out, Float4 values) { std::memcpy(out, &values, sizeof values); }
inline void AccumulateFloats(float* acc, Float4 values) { StoreFloats(acc, LoadFloats(acc) + values); }

// Stereo output, a 16-bit buffer away from its last frame (no end test per frame): the
// frames at the cursor and after it interpolated, scaled by the gains, added to `acc`.
// Four output frames per step; the last few go through the scalar form.
template <int Channels>
void MixRunStereo(const int16_t* src, uint64_t& cursor, uint64_t step, uint32_t count, float gl, float gr, float* acc) {
    // A local cursor: the voice's own would be stored and reloaded around every store to
    // the accumulator, which might alias it.
    uint64_t pos = cursor;
    const Float4 gains = {gl, gr, gl, gr};
    // The low halves of four cursors in a row (their fractions) step on their own: the
    // low half of a sum is the sum of the low halves, modulo 2^32.
    Word4 fractions = {uint32_t(pos), uint32_t(pos + step), uint32_t(pos + 2 * step), uint32_t(pos + 3 * step)};
    const Word4 fractionStep = Word4{} + uint32_t(step) * 4;
    const float* const end = acc + size_t(count & ~3u) * 2;
    for (; acc < end; acc += 8) {
        const uint32_t i0 = uint32_t(pos >> kFracBits);
        const uint32_t i1 = uint32_t((pos + step) >> kFracBits);
        const uint32_t i2 = uint32_t((pos + 2 * step) >> kFracBits);
        const uint32_t i3 = uint32_t((pos + 3 * step) >> kFracBits);
        pos += 4 * step;
        // Weights as the one-frame path computes them: the top 16 bits of the fraction.
        const Float4 weights = __builtin_convertvector(reinterpret_cast<Int4>(fractions >> 16), Float4) * kFracScale;
        fractions += fractionStep;
        const Float4 w01 = __builtin_shufflevector(weights, weights, 0, 0, 1, 1);
        const Float4 w23 = __builtin_shufflevector(weights, weights, 2, 2, 3, 3);
        // a: the samples at the cursors, b: the ones after; each for left, right of two frames.
        Float4 a01;
        Float4 b01;
        Float4 a23;
        Float4 b23;
        if constexpr (Channels == 1) {
            // The sample at each cursor and the next: a0 b0 a1 b1 a2 b2 a3 b3.
            const Word4 words = {LoadBits<uint32_t>(src + i0), LoadBits<uint32_t>(src + i1),
                                 LoadBits<uint32_t>(src + i2), LoadBits<uint32_t>(src + i3)};
            const Float4 low = WidenLow(reinterpret_cast<Short8>(words));
            const Float4 high = WidenHigh(reinterpret_cast<Short8>(words));
            a01 = __builtin_shufflevector(low, low, 0, 0, 2, 2);
            b01 = __builtin_shufflevector(low, low, 1, 1, 3, 3);
            a23 = __builtin_shufflevector(high, high, 0, 0, 2, 2);
            b23 = __builtin_shufflevector(high, high, 1, 1, 3, 3);
        } else {
            // Left, right, next left, next right of each cursor; the 32-bit pairs reordered
            // so that each half holds the frames at the cursors or the ones after.
            const Quad2 first = {LoadBits<uint64_t>(src + 2 * size_t(i0)), LoadBits<uint64_t>(src + 2 * size_t(i1))};
            const Quad2 second = {LoadBits<uint64_t>(src + 2 * size_t(i2)), LoadBits<uint64_t>(src + 2 * size_t(i3))};
            const Word4 pairs01 = reinterpret_cast<Word4>(first);
            const Word4 pairs23 = reinterpret_cast<Word4>(second);
            const Short8 s01 = reinterpret_cast<Short8>(__builtin_shufflevector(pairs01, pairs01, 0, 2, 1, 3));
            const Short8 s23 = reinterpret_cast<Short8>(__builtin_shufflevector(pairs23, pairs23, 0, 2, 1, 3));
            a01 = WidenLow(s01);
            b01 = WidenHigh(s01);
            a23 = WidenLow(s23);
            b23 = WidenHigh(s23);
        }
        AccumulateFloats(acc, (a01 + (b01 - a01) * w01) * gains);
        AccumulateFloats(acc + 4, (a23 + (b23 - a23) * w23) * gains);
    }
    for (uint32_t f = count & ~3u; f < count; f++, acc += 2) {
        const uint32_t i = uint32_t(pos >> kFracBits);
        const float frac = FracOf(pos);
        const float la = src[i * Channels];
        const float ra = src[i * Channels + (Channels - 1)];
        acc[0] += (la + (float(src[(i + 1) * Channels]) - la) * frac) * gl;
        acc[1] += (ra + (float(src[(i + 1) * Channels + (Channels - 1)]) - ra) * frac) * gr;
        pos += step;
    }
    cursor = pos;
}

// Stereo output, a 16-bit buffer at the output rate on a whole frame: no interpolation,
// a straight scaled sum, eight samples per step.
template <int Channels>
void MixExactStereo(const int16_t* in, uint32_t count, float gl, float gr, float* acc) {
    const Float4 gains = {gl, gr, gl, gr};
    constexpr uint32_t kFramesPerStep = 8 / Channels;
    const float* const end = acc + size_t(count - count % kFramesPerStep) * 2;
    for (; acc < end; acc += 2 * kFramesPerStep, in += 8) {
        const Short8 samples = LoadShort8(in);
        const Float4 low = WidenLow(samples);
        const Float4 high = WidenHigh(samples);
        if constexpr (Channels == 2) {
            AccumulateFloats(acc, low * gains);
            AccumulateFloats(acc + 4, high * gains);
        } else {
            AccumulateFloats(acc, __builtin_shufflevector(low, low, 0, 0, 1, 1) * gains);
            AccumulateFloats(acc + 4, __builtin_shufflevector(low, low, 2, 2, 3, 3) * gains);
            AccumulateFloats(acc + 8, __builtin_shufflevector(high, high, 0, 0, 1, 1) * gains);
            AccumulateFloats(acc + 12, __builtin_shufflevector(high, high, 2, 2, 3, 3) * gains);
        }
    }
    for (uint32_t f = count - count % kFramesPerStep; f < count; f++, acc += 2, in += Channels) {
        acc[0] += float(in[0]) * gl;
        acc[1] += float(in[Channels - 1]) * gr;
    }
}

// Mono output (rare: the device plays stereo): the frames one at a time.
template <int Channels>
void MixRunMono(const int16_t* src, uint64_t& cursor, uint64_t step, uint32_t count, float gl, float gr, float* acc) {
    uint64_t pos = cursor;
    for (uint32_t f = 0; f < count; f++) {
        const uint32_t i = uint32_t(pos >> kFracBits);
        const float frac = FracOf(pos);
        const float la = src[i * Channels];
        const float ra = src[i * Channels + (Channels - 1)];
        const float left = la + (float(src[(i + 1) * Channels]) - la) * frac;
        const float right = ra + (float(src[(i + 1) * Channels + (Channels - 1)]) - ra) * frac;
        acc[f] += 0.5f * (left * gl + right * gr);
        pos += step;
    }
    cursor = pos;
}

// A run of frames away from the buffer's last frame, by output and buffer channels and
// by whether the cursor moves a whole frame per output frame.
template <int Channels>
void MixRun16(const int16_t* src, uint64_t& pos, uint64_t step, uint32_t count, float gl, float gr, float* acc,
              int outChannels) {
    if (outChannels == 1) {
        MixRunMono<Channels>(src, pos, step, count, gl, gr, acc);
    } else if (step == kFracOne && uint32_t(pos) == 0) {
        MixExactStereo<Channels>(src + size_t(pos >> kFracBits) * Channels, count, gl, gr, acc);
        pos += step * count;
    } else {
        MixRunStereo<Channels>(src, pos, step, count, gl, gr, acc);
    }
}

// Holds a sum at the 16-bit limits and rounds it to the nearest sample, halves away from
// zero.
inline int16_t SaturateSample(float sum) {
    const float v = std::clamp(sum, -32768.0f, 32767.0f);
    return int16_t(v >= 0.0f ? int32_t(v + 0.5f) : -int32_t(0.5f - v));
}

// SaturateSample over a block, eight samples per step: adding 0.5 with the sum's sign and
// truncating rounds as SaturateSample does (both roundings are symmetric about zero; for
// -0 both give 0).
void SaturateBlock(const float* acc, int16_t* out, uint32_t samples) {
    const Float4 low = Float4{} - 32768.0f;
    const Float4 high = Float4{} + 32767.0f;
    const Int4 half = reinterpret_cast<Int4>(Float4{} + 0.5f);
    const Int4 sign = Int4{} + int32_t(0x80000000u);
    const auto round = [&](Float4 v) {
        v = v < low ? low : v;
        v = v > high ? high : v;
        v += reinterpret_cast<Float4>((reinterpret_cast<Int4>(v) & sign) | half);
        return reinterpret_cast<Short8>(__builtin_convertvector(v, Int4));
    };
    uint32_t s = 0;
    for (; s + 8 <= samples; s += 8) {
        // The values fit in 16 bits: their low halves are the samples.
        const Short8 rounded =
            __builtin_shufflevector(round(LoadFloats(acc + s)), round(LoadFloats(acc + s + 4)), 0, 2, 4, 6, 8, 10, 12, 14);
        std::memcpy(out + s, &rounded, sizeof rounded);
    }
    for (; s < samples; s++) out[s] = SaturateSample(acc[s]);
}

// The resampler's source: the next frames from `feed` as floats in the 16-bit range. A
// loop goes on from its start; after a one-shot's end comes silence (the filter's tail).
long FeedResampler(void* context, float** data) {
    Voice& voice = *static_cast<Voice*>(context);
    const uint8_t* bytes = voice.data->bytes.data();
    const bool eightBit = voice.format.bitsPerSample == 8;
    const uint32_t channels = voice.format.channels;
    for (uint32_t f = 0; f < kFeedFrames; f++) {
        uint64_t frame = voice.feed++;
        if (frame >= voice.frames && voice.looping) {
            frame %= voice.frames;
            voice.feed = frame + 1;
        }
        for (uint32_t c = 0; c < channels; c++)
            voice.feedFrames[f * channels + c] =
                frame < voice.frames ? SampleAt(bytes, uint32_t(frame) * channels + c, eightBit) : 0.0f;
    }
    *data = voice.feedFrames;
    return kFeedFrames;
}

// A cursor at or past the end (`end`, fixed point): a loop wraps around, a one-shot stops
// with its cursor at 0 (then false).
bool WrapAtEnd(Voice& voice, uint64_t end) {
    if (voice.position < end) return true;
    if (voice.looping) {
        voice.position %= end;
        return true;
    }
    voice.playing = false;
    voice.position = 0;
    return false;
}

}  // namespace

// A voice at another rate than the output's goes through its band-limited resampler:
// linear interpolation alone would fold everything above the output's half rate back into
// the audible band (a 15 kHz tone played at 22,050 Hz came out as 7.05 kHz). The cursor
// moves by the same arithmetic as on the other paths; the resampler follows it from `feed`.
// False when the resampler cannot take the voice (a rate ratio beyond 256, no memory).
bool AudioMixer::Core::MixResampled(Voice& voice, float* acc, uint32_t frames, uint64_t step) {
    const uint32_t rate = voice.frequency ? voice.frequency : voice.format.samplesPerSecond;
    const double ratio = double(output.samplesPerSecond) / double(rate);
    if (!src_is_valid_ratio(ratio)) return false;
    if (!voice.resampler) {
        int error = 0;
        voice.resampler = src_callback_new(FeedResampler, SRC_SINC_FASTEST, voice.format.channels, &error, &voice);
        if (!voice.resampler) return false;
        voice.resync = true;
    }
    if (voice.resync) {
        src_reset(voice.resampler);
        voice.feed = voice.position >> kFracBits;
        voice.resync = false;
    }
    const uint64_t end = uint64_t(voice.frames) << kFracBits;
    const int channels = voice.format.channels;
    const int outChannels = output.channels;
    const float gl = voice.gainLeft;
    const float gr = voice.gainRight;
    float converted[kChunkFrames * 2];
    uint32_t done = 0;
    while (done < frames) {
        // Up to the frame where the cursor reaches the end.
        const uint64_t toEnd = (end - voice.position + step - 1) / step;
        const uint32_t count = uint32_t(std::min<uint64_t>({frames - done, kChunkFrames, toEnd}));
        long got = src_callback_read(voice.resampler, ratio, count, converted);
        if (got < 0) got = 0;
        std::fill(converted + got * channels, converted + count * channels, 0.0f);
        float* out = acc + size_t(done) * outChannels;
        const int last = channels - 1;
        for (uint32_t f = 0; f < count; f++) {
            const float left = converted[f * channels];
            const float right = converted[f * channels + last];
            if (outChannels == 2) {
                out[2 * f] += left * gl;
                out[2 * f + 1] += right * gr;
            } else {
                out[f] += 0.5f * (left * gl + right * gr);
            }
        }
        done += count;
        voice.position += step * count;
        if (!WrapAtEnd(voice, end)) {
            voice.resync = true;
            break;
        }
    }
    return true;
}

void AudioMixer::Core::MixVoice(Voice& voice, float* acc, uint32_t frames) {
    // A silent voice adds nothing: only its cursor moves, by the same arithmetic.
    if (voice.gainLeft == 0.0f && voice.gainRight == 0.0f) {
        AdvanceVoice(voice, frames);
        return;
    }
    const uint64_t step = StepOf(voice);
    if (step != kFracOne && MixResampled(voice, acc, frames, step)) return;
    // At the output's rate nothing needs filtering.
    voice.resync = true;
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
            if (channels == 1) {
                MixRun16<1>(src, voice.position, step, uint32_t(run), gl, gr, out, outChannels);
            } else {
                MixRun16<2>(src, voice.position, step, uint32_t(run), gl, gr, out, outChannels);
            }
            done += uint32_t(run);
            // A step longer than a frame can carry the cursor past the end.
            if (!WrapAtEnd(voice, end)) return;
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
        if (!WrapAtEnd(voice, end)) return;
    }
}

void AudioMixer::Core::AdvanceVoice(Voice& voice, uint64_t frames) {
    voice.resync = true;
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
        SaturateBlock(acc, out, samples);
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
