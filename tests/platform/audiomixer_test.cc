// The software mixer and its back ends: gains, pan, saturation, resampling, cursors and
// their wrap-around, circular locks, duplicates sharing data, the null device's clock and
// the SDL device recording through SDL's "disk" driver.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/audiodevice.h"
#include "platform/audiomixer.h"
#include "tests/support/tempdir.h"

namespace {

using Platform::AudioBuffer;
using Platform::AudioFormat;
using Platform::AudioMixer;

AudioFormat Format(uint16_t channels, uint32_t rate, uint16_t bits = 16) {
    AudioFormat format;
    format.channels = channels;
    format.samplesPerSecond = rate;
    format.bitsPerSample = bits;
    return format;
}

// Writes 16-bit samples into the buffer from its start.
void Fill(AudioBuffer& buffer, const std::vector<int16_t>& samples) {
    void* part1 = nullptr;
    uint32_t bytes1 = 0;
    ASSERT_TRUE(buffer.Lock(0, uint32_t(samples.size() * 2), &part1, &bytes1, nullptr, nullptr));
    std::memcpy(part1, samples.data(), bytes1);
    buffer.Unlock();
}

std::vector<int16_t> Render(AudioMixer& mixer, uint32_t frames) {
    std::vector<int16_t> out(frames * mixer.GetOutputFormat().channels);
    mixer.Render(out.data(), frames);
    return out;
}

TEST(AudioMixerTest, VolumeIsHundredthsOfADecibelClampedToItsRange) {
    struct Case {
        int32_t hundredths;
        float gain;
    };
    const Case cases[] = {{0, 1.0f},     {-600, 0.501187f}, {-2000, 0.1f}, {-6000, 0.001f},
                          {500, 1.0f},   {-10000, 0.0f},    {-20000, 0.0f}};
    for (const Case& c : cases) EXPECT_NEAR(Platform::AudioVolumeToGain(c.hundredths), c.gain, 1e-5) << c.hundredths;
}

TEST(AudioMixerTest, MixesWithVolumeAndPanAndSaturatesInsteadOfWrapping) {
    AudioMixer mixer;
    mixer.SetOutputFormat(Format(2, 22050));
    auto loud = mixer.CreateBuffer(Format(1, 22050), 200);
    auto quiet = mixer.CreateBuffer(Format(1, 22050), 200);
    Fill(*loud, std::vector<int16_t>(100, 20000));
    Fill(*quiet, std::vector<int16_t>(100, 1000));
    quiet->SetVolume(-2000);  // a tenth
    quiet->SetPan(-2000);     // right channel a tenth again
    quiet->Play(true);
    std::vector<int16_t> out = Render(mixer, 4);
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[1], 10);

    loud->Play(true);
    auto louder = mixer.DuplicateBuffer(*loud);
    louder->Play(true);
    out = Render(mixer, 4);
    EXPECT_EQ(out[0], 32767);  // 20000 + 20000 + 100 held at the limit
    Fill(*loud, std::vector<int16_t>(100, -20000));
    out = Render(mixer, 4);
    EXPECT_EQ(out[0], -32768) << "duplicates share the written data";
}

TEST(AudioMixerTest, ResamplesToTheOutputRateAndHonoursFrequency) {
    struct Case {
        uint32_t bufferRate;
        uint32_t frequency;
        uint32_t outputRate;
        uint32_t expectedBytesAfter100Frames;
    };
    // 100 output frames move the cursor by 100 * playing rate / output rate source frames.
    const Case cases[] = {{22050, 0, 22050, 200}, {11025, 0, 22050, 100}, {44100, 0, 22050, 400},
                          {22050, 11025, 22050, 100}, {22050, 0, 44100, 100}};
    for (const Case& c : cases) {
        AudioMixer mixer;
        mixer.SetOutputFormat(Format(2, c.outputRate));
        auto buffer = mixer.CreateBuffer(Format(1, c.bufferRate), 20000);
        buffer->SetFrequency(c.frequency);
        buffer->Play(true);
        Render(mixer, 100);
        uint32_t play = 0;
        buffer->GetCurrentPosition(&play, nullptr);
        EXPECT_EQ(play, c.expectedBytesAfter100Frames) << c.bufferRate << " " << c.frequency << " " << c.outputRate;
    }
}

TEST(AudioMixerTest, OneShotStopsAtItsEndAndLoopWrapsAround) {
    AudioMixer mixer;
    mixer.SetOutputFormat(Format(1, 22050));
    auto once = mixer.CreateBuffer(Format(1, 22050), 8);
    auto loop = mixer.CreateBuffer(Format(1, 22050), 8);
    Fill(*once, {1, 2, 3, 4});
    Fill(*loop, {10, 20, 30, 40});
    once->Play(false);
    loop->Play(true);
    EXPECT_EQ(Render(mixer, 6), (std::vector<int16_t>{11, 22, 33, 44, 10, 20}));
    EXPECT_EQ(once->GetStatus(), 0u);
    EXPECT_EQ(loop->GetStatus(), Platform::kAudioBufferPlaying | Platform::kAudioBufferLooping);
    uint32_t play = 0;
    uint32_t write = 0;
    loop->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 4u);
    once->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 0u);
    EXPECT_EQ(write, 0u) << "a stopped buffer's write cursor is its play cursor";
}

TEST(AudioMixerTest, WriteCursorRunsAheadAndWrapsAround) {
    AudioMixer mixer;
    mixer.SetOutputFormat(Format(2, 22050));
    auto buffer = mixer.CreateBuffer(Format(2, 22050), 1000 * 4);
    buffer->SetCurrentPosition(990 * 4 + 3);  // rounded down to a whole frame
    buffer->Play(true);
    uint32_t play = 0;
    uint32_t write = 0;
    buffer->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 990u * 4);
    // 10 ms at 22050 Hz is 221 frames ahead, taken modulo the 1000 frames.
    EXPECT_EQ(write, (990u + 221 - 1000) * 4);
}

TEST(AudioMixerTest, LockGivesOneOrTwoCircularParts) {
    AudioMixer mixer;
    auto buffer = mixer.CreateBuffer(Format(2, 22050), 1024);
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0;
    uint32_t n2 = 0;
    ASSERT_TRUE(buffer->Lock(256, 512, &p1, &n1, &p2, &n2));
    EXPECT_EQ(n1, 512u);
    EXPECT_EQ(p2, nullptr);
    EXPECT_EQ(n2, 0u);
    ASSERT_TRUE(buffer->Lock(768, 512, &p1, &n1, &p2, &n2));
    EXPECT_EQ(n1, 256u);
    EXPECT_EQ(n2, 256u);
    EXPECT_EQ(static_cast<uint8_t*>(p1) - static_cast<uint8_t*>(p2), 768);
    EXPECT_FALSE(buffer->Lock(768, 512, &p1, &n1, nullptr, nullptr)) << "two parts need two out-arguments";
    EXPECT_FALSE(buffer->Lock(1024, 4, &p1, &n1, &p2, &n2));
    EXPECT_FALSE(buffer->Lock(0, 1028, &p1, &n1, &p2, &n2));
}

TEST(AudioMixerTest, RefusesFormatsItCannotPlay) {
    AudioMixer mixer;
    EXPECT_EQ(mixer.CreateBuffer(Format(3, 22050), 100), nullptr);
    EXPECT_EQ(mixer.CreateBuffer(Format(2, 22050, 24), 100), nullptr);
    EXPECT_EQ(mixer.CreateBuffer(Format(2, 50), 100), nullptr);
    EXPECT_EQ(mixer.CreateBuffer(Format(2, 22050), 3), nullptr);
    AudioMixer other;
    auto buffer = mixer.CreateBuffer(Format(2, 22050), 100);
    EXPECT_EQ(other.DuplicateBuffer(*buffer), nullptr) << "a buffer of another mixer";
}

// Raw PCM made by sox: `synth` arguments, channels, rate and 8 (unsigned) or 16 (signed) bits.
std::vector<uint8_t> SoxRaw(const TestSupport::TempDir& temp, const std::string& name, double seconds, int channels,
                            int rate, int bits, const std::string& synth) {
    const std::string path = temp.File(name);
    const std::string command = "sox -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " -b " +
                                std::to_string(bits) + (bits == 8 ? " -e unsigned-integer" : " -e signed-integer") +
                                " -t raw '" + path + "' synth " + std::to_string(seconds) + " " + synth;
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Resampling filters out what the output rate cannot carry: a tone above half the output
// rate comes out at least 40 dB down instead of folding back into the audible band, a
// tone below it keeps its level and pitch. Tones made by sox, played once from the start.
TEST(AudioMixerTest, ResamplingIsBandLimited) {
    TestSupport::TempDir temp;
    struct Case {
        int sourceRate;
        uint32_t frequency;  // the buffer's play rate, 0 for its own
        double tone;         // Hz in the file
        uint32_t outputRate;
        bool heard;
    };
    const Case cases[] = {
        {44100, 0, 15000, 22050, false},  // would alias to 7.05 kHz
        {48000, 0, 20000, 22050, false},  {44100, 0, 1000, 22050, true},    {11025, 0, 1000, 22050, true},
        {22050, 44100, 7000, 22050, false},  // played twice as fast: 14 kHz
        {22050, 11025, 4000, 22050, true},   // played half as fast: 2 kHz
        {22050, 0, 3000, 44100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sourceRate) + " Hz file, " + std::to_string(int(c.tone)) + " Hz tone, at " +
                     std::to_string(c.frequency) + " on " + std::to_string(c.outputRate));
        const std::vector<uint8_t> bytes =
            SoxRaw(temp, "tone", 1.0, 1, c.sourceRate, 16, "sine " + std::to_string(c.tone) + " vol 0.5");
        ASSERT_FALSE(bytes.empty()) << "sox failed";
        AudioMixer mixer;
        mixer.SetOutputFormat(Format(2, c.outputRate));
        auto buffer = mixer.CreateBuffer(Format(1, uint32_t(c.sourceRate)), uint32_t(bytes.size()));
        void* part = nullptr;
        uint32_t size = 0;
        ASSERT_TRUE(buffer->Lock(0, buffer->GetSize(), &part, &size, nullptr, nullptr));
        std::memcpy(part, bytes.data(), size);
        buffer->Unlock();
        buffer->SetFrequency(c.frequency);
        buffer->Play(false);
        // A third of a second, past the filter's start.
        const uint32_t skip = c.outputRate / 50;
        const uint32_t frames = c.outputRate / 3;
        const std::vector<int16_t> out = Render(mixer, skip + frames);
        double energy = 0.0;
        int crossings = 0;
        for (uint32_t f = skip; f < skip + frames; f++) {
            energy += double(out[2 * f]) * out[2 * f];
            if (f > skip && (out[2 * f] >= 0) != (out[2 * (f - 1)] >= 0)) crossings++;
        }
        const double level = 20.0 * std::log10(std::sqrt(energy / frames) / (0.5 * 32767.0 / std::sqrt(2.0)));
        if (c.heard) {
            EXPECT_NEAR(level, 0.0, 0.5) << "dB";
            const double rate = c.frequency ? c.frequency : c.sourceRate;
            const double heardTone = c.tone * rate / c.sourceRate;
            EXPECT_NEAR(crossings, 2.0 * heardTone * frames / c.outputRate, 4.0) << "the pitch";
        } else {
            EXPECT_LT(level, -40.0) << "dB";
        }
    }
}

// A plain model of the mix, one output frame at a time in double precision: every playing
// voice's channels taken at its cursor (interpolated linearly between the source frames
// around it, which at the output's rate on a whole frame is the frame itself; the
// frame after the last is the first again for a loop, the last itself for a one-shot),
// times the channel gains of its volume and pan, summed, held at the 16-bit limits and
// rounded to nearest. Cursors step in 32.32 fixed point by rate / output rate.
struct ReferenceVoice {
    std::vector<double> samples;  // interleaved, 8-bit data scaled to the 16-bit range
    int channels = 1;
    uint64_t frames = 0;
    uint64_t step = 0;
    uint64_t position = 0;
    bool looping = false;
    bool playing = true;
    double gainLeft = 1.0;
    double gainRight = 1.0;
};

ReferenceVoice MakeReferenceVoice(const std::vector<uint8_t>& bytes, const AudioFormat& format, uint32_t rate,
                                  uint32_t outputRate, int32_t volume, int32_t pan, bool looping, uint32_t startFrame) {
    ReferenceVoice voice;
    voice.channels = format.channels;
    if (format.bitsPerSample == 8) {
        for (uint8_t b : bytes) voice.samples.push_back((int(b) - 128) * 256.0);
    } else {
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) voice.samples.push_back(int16_t(bytes[i] | bytes[i + 1] << 8));
    }
    voice.frames = voice.samples.size() / voice.channels;
    voice.step = (uint64_t(rate) << 32) / outputRate;
    voice.position = uint64_t(startFrame) << 32;
    voice.looping = looping;
    const auto gain = [](int32_t hundredths) { return hundredths <= -10000 ? 0.0 : std::pow(10.0, hundredths / 2000.0); };
    voice.gainLeft = gain(volume) * (pan > 0 ? gain(-pan) : 1.0);
    voice.gainRight = gain(volume) * (pan < 0 ? gain(pan) : 1.0);
    return voice;
}

std::vector<int16_t> ReferenceMix(std::vector<ReferenceVoice>& voices, int outChannels, uint32_t frames) {
    std::vector<int16_t> out;
    for (uint32_t f = 0; f < frames; f++) {
        double left = 0.0;
        double right = 0.0;
        for (ReferenceVoice& v : voices) {
            if (!v.playing) continue;
            const uint64_t i = v.position >> 32;
            const uint64_t next = i + 1 < v.frames ? i + 1 : (v.looping ? 0 : i);
            const double frac = double(uint32_t(v.position)) / 4294967296.0;
            const auto at = [&](uint64_t frame, int channel) { return v.samples[frame * v.channels + channel]; };
            const int last = v.channels - 1;
            left += (at(i, 0) + (at(next, 0) - at(i, 0)) * frac) * v.gainLeft;
            right += (at(i, last) + (at(next, last) - at(i, last)) * frac) * v.gainRight;
            v.position += v.step;
            if (v.position >= v.frames << 32) {
                if (v.looping) {
                    v.position %= v.frames << 32;
                } else {
                    v.playing = false;
                    v.position = 0;
                }
            }
        }
        const auto sample = [](double value) { return int16_t(std::lround(std::clamp(value, -32768.0, 32767.0))); };
        if (outChannels == 2) {
            out.push_back(sample(left));
            out.push_back(sample(right));
        } else {
            out.push_back(sample(0.5 * (left + right)));
        }
    }
    return out;
}

TEST(AudioMixerTest, MixMatchesAPlainReferenceMixOnSoxSounds) {
    TestSupport::TempDir temp;
    struct Source {
        AudioFormat format;
        std::vector<uint8_t> bytes;
    };
    // Lengths that are not whole blocks; a loud square wave so that the sum saturates.
    const Source sources[] = {
        {Format(2, 44100), SoxRaw(temp, "sweep", 0.25, 2, 44100, 16, "sine 200-3000 sine 3000")},
        {Format(1, 11025), SoxRaw(temp, "square", 0.1, 1, 11025, 16, "square 440 vol 0.8")},
        {Format(2, 22050), SoxRaw(temp, "noise", 0.0503, 2, 22050, 16, "pinknoise")},
        {Format(1, 22050, 8), SoxRaw(temp, "bytes", 0.031, 1, 22050, 8, "sine 1000")},
        {Format(2, 22050), SoxRaw(temp, "loud", 0.2, 2, 22050, 16, "square 100")},
        {Format(1, 22050), SoxRaw(temp, "hum", 0.0707, 1, 22050, 16, "sine 120")},
    };
    for (const Source& source : sources) ASSERT_FALSE(source.bytes.empty()) << "sox failed";
    struct Play {
        int source;
        uint32_t frequency;  // 0: the buffer's own rate
        int32_t volume;
        int32_t pan;
        bool looping;
        uint32_t startFrame;
    };
    const Play plays[] = {
        {0, 0, -300, 1500, true, 0},    {1, 0, 0, -4000, false, 0},   {2, 0, -100, 0, true, 333},
        {2, 30001, -50, 700, false, 5}, {3, 0, -600, -200, true, 0},  {4, 0, 0, 0, true, 0},
        {4, 0, 0, 0, true, 17},         {4, 0, -10000, 0, true, 0},   {5, 0, -200, 10000, true, 3},
        {5, 8000, 0, -10000, true, 0},  {0, 0, 0, 0, false, 11000},
        // Cursors that step past the last frame (two or four frames per output frame).
        {0, 0, -900, -600, true, 1},    {0, 0, 0, 300, false, 10001},
    };
    struct Output {
        uint16_t channels;
        uint32_t rate;
    };
    const Output outputs[] = {{2, 22050}, {2, 48000}, {2, 11025}, {1, 44100}, {1, 22050}};
    // Render calls of uneven sizes, so that blocks and runs end anywhere.
    const uint32_t pieces[] = {1, 511, 700, 3000, 4410, 513, 2};
    // The samples are compared with the voices at the output's rate alone (the others go
    // through the band-limited resampler, tested on its own above); the cursors and the
    // states with every voice playing.
    for (const bool outputRateOnly : {true, false})
    for (const Output& output : outputs) {
        SCOPED_TRACE(outputRateOnly ? "voices at the output's rate" : "all voices");
        AudioMixer mixer;
        mixer.SetOutputFormat(Format(output.channels, output.rate));
        std::vector<std::shared_ptr<AudioBuffer>> buffers;
        std::vector<ReferenceVoice> reference;
        for (const Play& play : plays) {
            const Source& source = sources[play.source];
            const uint32_t playRate = play.frequency ? play.frequency : source.format.samplesPerSecond;
            if (outputRateOnly && playRate != output.rate) continue;
            auto buffer = mixer.CreateBuffer(source.format, uint32_t(source.bytes.size()));
            void* part = nullptr;
            uint32_t bytes = 0;
            ASSERT_TRUE(buffer->Lock(0, buffer->GetSize(), &part, &bytes, nullptr, nullptr));
            std::memcpy(part, source.bytes.data(), bytes);
            buffer->Unlock();
            buffer->SetFrequency(play.frequency);
            buffer->SetVolume(play.volume);
            buffer->SetPan(play.pan);
            buffer->SetCurrentPosition(play.startFrame * source.format.BlockAlign());
            buffer->Play(play.looping);
            buffers.push_back(buffer);
            const uint32_t rate = play.frequency ? play.frequency : source.format.samplesPerSecond;
            reference.push_back(MakeReferenceVoice(source.bytes, source.format, rate, output.rate, play.volume, play.pan,
                                                   play.looping, play.startFrame));
        }
        bool clipped = false;
        for (uint32_t frames : pieces) {
            const std::vector<int16_t> mixed = Render(mixer, frames);
            const std::vector<int16_t> expected = ReferenceMix(reference, output.channels, frames);
            int worst = 0;
            for (size_t s = 0; s < mixed.size(); s++) {
                worst = std::max(worst, std::abs(int(mixed[s]) - int(expected[s])));
                clipped = clipped || mixed[s] == 32767 || mixed[s] == -32768;
            }
            // One step of rounding.
            if (outputRateOnly) {
                EXPECT_LE(worst, 1) << output.channels << " channels at " << output.rate << ", piece of " << frames;
            }
            for (size_t v = 0; v < buffers.size(); v++) {
                uint32_t play = 0;
                buffers[v]->GetCurrentPosition(&play, nullptr);
                EXPECT_EQ(play, uint32_t(reference[v].position >> 32) * buffers[v]->GetFormat().BlockAlign()) << v;
                EXPECT_EQ((buffers[v]->GetStatus() & Platform::kAudioBufferPlaying) != 0, reference[v].playing) << v;
            }
        }
        if (output.rate == 22050) {
            EXPECT_TRUE(clipped) << "the loud voices saturate the sum";
        }
    }
}

TEST(NullAudioDeviceTest, BuffersAdvanceWithTheClock) {
    double now = 100.0;
    auto device = Platform::CreateNullAudioDevice([&now] { return now; });
    ASSERT_TRUE(device->Open(Format(2, 22050)));
    EXPECT_EQ(device->GetCapabilities() & Platform::AudioDevice::kCapAudible, 0u);
    auto once = device->CreateBuffer(Format(1, 22050), 22050 * 2);  // one second
    auto loop = device->DuplicateBuffer(*once);
    once->Play(false);
    loop->Play(true);
    now += 0.5;
    uint32_t play = 0;
    once->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 11025u * 2);
    now += 0.75;
    EXPECT_EQ(once->GetStatus(), 0u) << "a one-shot ends after its length";
    loop->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 5512u * 2) << "a loop wraps around";
    device->Close();
    loop->Play(true);
    EXPECT_EQ(loop->GetStatus(), 0u) << "nothing plays on a closed device";
}

// Reads the raw 16-bit stereo samples SDL's disk driver wrote.
std::vector<int16_t> ReadRecording(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

TEST(SdlAudioDeviceTest, DiskDriverRecordsTheMix) {
    TestSupport::TempDir temp;
    const std::string recording = temp.File("out.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    auto device = Platform::CreateSdlAudioDevice();
    ASSERT_TRUE(device->Open(Format(2, 22050))) << device->GetLastError();
    EXPECT_NE(device->GetCapabilities() & Platform::AudioDevice::kCapAudible, 0u);
    const AudioFormat output = device->GetOutputFormat();
    // A 441 Hz square wave at 8000, one second, played once at -600 (half amplitude).
    std::vector<int16_t> wave(22050);
    for (size_t i = 0; i < wave.size(); i++) wave[i] = (i / 25) % 2 ? 8000 : -8000;
    auto buffer = device->CreateBuffer(Format(1, 22050), uint32_t(wave.size() * 2));
    Fill(*buffer, wave);
    buffer->SetVolume(-600);
    buffer->Play(false);
    while (buffer->GetStatus() & Platform::kAudioBufferPlaying) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    device->Close();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");

    std::vector<int16_t> samples = ReadRecording(recording);
    ASSERT_GE(samples.size(), size_t(output.samplesPerSecond) * 2 / 2);
    int peak = 0;
    size_t loudFrames = 0;
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        peak = std::max(peak, std::abs(int(samples[i])));
        if (std::abs(int(samples[i])) > 3000) loudFrames++;
    }
    EXPECT_NEAR(peak, 4009, 80) << "8000 at -6 dB";
    // About one second of the tone at the device's rate.
    EXPECT_NEAR(double(loudFrames) / output.samplesPerSecond, 1.0, 0.1);
}

}  // namespace
