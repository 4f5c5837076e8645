// Sound: decoding a 60 s Ogg Vorbis track through Audio::OggFile against libvorbisfile's
// ov_read on the same file; mixing 32 playing buffers (volume, pan, resampling from three
// rates) into one second of output through the platform mixer against a bare loop that
// sums as many samples of the same voices (details above the mixing benchmarks). The
// track is synthesised once with sox and oggenc into a temporary folder.
#include <benchmark/benchmark.h>

#include <samplerate.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/audiomixer.h"
#include "render/coreaudio/oggfile.h"
#include "tests/support/tempdir.h"

namespace {

struct Track {
    std::filesystem::path folder;
    std::string path;
    bool ok = false;

    Track() {
        folder = TestSupport::RunTempFolder();
        path = (folder / "track.ogg").string();
        const std::string wav = (folder / "track.wav").string();
        const std::string command = "sox -n -r 22050 -c 2 -b 16 '" + wav +
                                    "' synth 60 sine 220-440 pinknoise vol 0.5 && oggenc -Q -q 3 -o '" + path + "' '" +
                                    wav + "' && rm -f '" + wav + "'";
        ok = std::system(command.c_str()) == 0;
    }
    ~Track() { std::filesystem::remove_all(folder); }
};

const Track& TheTrack() {
    static Track track;
    return track;
}

constexpr int kReadSize = 16384;

void BM_OggFileDecode(benchmark::State& state) {
    const Track& track = TheTrack();
    if (!track.ok) {
        state.SkipWithError("sox or oggenc failed");
        return;
    }
    std::vector<char> buffer(kReadSize);
    int64_t bytes = 0;
    for (auto _ : state) {
        RefPtr<Audio::OggFile> file = Audio::OggFile::Create();
        file->Open(track.path.c_str());
        while (true) {
            const int32_t read = file->Read(buffer.data(), kReadSize);
            if (file->EndReached()) break;
            bytes += read;
        }
        file->Close();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_OggFileDecode)->Unit(benchmark::kMillisecond);

void BM_VorbisFileDecode(benchmark::State& state) {
    const Track& track = TheTrack();
    if (!track.ok) {
        state.SkipWithError("sox or oggenc failed");
        return;
    }
    std::vector<char> buffer(kReadSize);
    int64_t bytes = 0;
    for (auto _ : state) {
        OggVorbis_File vf;
        if (ov_fopen(track.path.c_str(), &vf) != 0) {
            state.SkipWithError("ov_fopen failed");
            return;
        }
        int section = 0;
        long read;
        while ((read = ov_read(&vf, buffer.data(), kReadSize, 0, 2, 1, &section)) > 0) bytes += read;
        ov_clear(&vf);
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_VorbisFileDecode)->Unit(benchmark::kMillisecond);

// Mixing. Both sides take the same 32 voices: a second of stereo noise each, at 11,025,
// 22,050 and 44,100 Hz in turn (range(0) = 0) or all at the 22,050 Hz output rate
// (range(0) = 1), and produce one second of 16-bit stereo output (22,050 frames).
// - Mixer: the voices loop in the platform mixer, each with its own volume and pan (so
//   two gains), resampled to the output rate band-limited (libsamplerate's fastest sinc
//   converter); Render makes the second in one call.
// - Bare loop: for every voice, 22,050 frames of its samples in a row (from its start,
//   wrapping at its end) are added into a 32-bit accumulator, which is clamped once to
//   16 bits: no gains, no interpolation, no cursors. Plain C++ as the project's flags
//   compile it.
// - Bare converter (resampled voices only): the same voices through libsamplerate's
//   src_process directly, one converter per voice at the same quality, a second of output
//   each in one call, the voices at the output rate added as they are; summed into floats
//   and clamped once. It is what the resampling itself costs, without the mixer's cursors,
//   loops and gains.
// "core" is the time per second of output: the share of one core the mix takes in real
// time (1 ms is 0.1 %).
constexpr int kVoices = 32;
constexpr uint32_t kOutputRate = 22050;

constexpr uint32_t kRates[] = {11025, 22050, 44100};
uint32_t RateOf(int voice, bool sameRate) { return sameRate ? kOutputRate : kRates[voice % 3]; }

std::vector<std::vector<int16_t>> VoiceData(bool sameRate) {
    std::mt19937 rng(7);
    std::vector<std::vector<int16_t>> data;
    for (int v = 0; v < kVoices; v++) {
        std::vector<int16_t> samples(RateOf(v, sameRate) * 2);
        for (int16_t& s : samples) s = int16_t(int32_t(rng() % 8192) - 4096);
        data.push_back(std::move(samples));
    }
    return data;
}

void SetCoreCounter(benchmark::State& state) {
    state.counters["core"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MixerThirtyTwoVoices(benchmark::State& state) {
    const bool sameRate = state.range(0) != 0;
    const std::vector<std::vector<int16_t>> data = VoiceData(sameRate);
    Platform::AudioMixer mixer;
    Platform::AudioFormat output;
    output.samplesPerSecond = kOutputRate;
    mixer.SetOutputFormat(output);
    std::vector<std::shared_ptr<Platform::AudioBuffer>> buffers;
    for (int v = 0; v < kVoices; v++) {
        Platform::AudioFormat format;
        format.samplesPerSecond = RateOf(v, sameRate);
        auto buffer = mixer.CreateBuffer(format, uint32_t(data[v].size() * 2));
        void* part = nullptr;
        uint32_t size = 0;
        buffer->Lock(0, buffer->GetSize(), &part, &size, nullptr, nullptr);
        std::memcpy(part, data[v].data(), size);
        buffer->Unlock();
        buffer->SetVolume(-100 * (v % 10));
        buffer->SetPan(-3000 + 200 * v);
        buffer->Play(true);
        buffers.push_back(buffer);
    }
    std::vector<int16_t> out(kOutputRate * 2);
    for (auto _ : state) {
        mixer.Render(out.data(), kOutputRate);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetCoreCounter(state);
}
BENCHMARK(BM_MixerThirtyTwoVoices)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BareSumThirtyTwoVoices(benchmark::State& state) {
    const std::vector<std::vector<int16_t>> data = VoiceData(state.range(0) != 0);
    const size_t samples = kOutputRate * 2;
    std::vector<int16_t> out(samples);
    std::vector<int32_t> acc(samples);
    for (auto _ : state) {
        std::fill(acc.begin(), acc.end(), 0);
        for (const std::vector<int16_t>& voice : data) {
            for (size_t start = 0; start < samples; start += voice.size()) {
                const size_t count = std::min(voice.size(), samples - start);
                for (size_t i = 0; i < count; i++) acc[start + i] += voice[i];
            }
        }
        for (size_t i = 0; i < samples; i++) out[i] = int16_t(std::clamp(acc[i], -32768, 32767));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetCoreCounter(state);
}
BENCHMARK(BM_BareSumThirtyTwoVoices)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BareConverterThirtyTwoVoices(benchmark::State& state) {
    const std::vector<std::vector<int16_t>> data = VoiceData(false);
    const size_t samples = kOutputRate * 2;
    // Each voice as floats, twice over, so that a second of output never runs out of input.
    std::vector<std::vector<float>> input;
    std::vector<SRC_STATE*> converters;
    for (const std::vector<int16_t>& voice : data) {
        std::vector<float> floats(voice.begin(), voice.end());
        floats.insert(floats.end(), floats.begin(), floats.end());
        input.push_back(std::move(floats));
        int error = 0;
        converters.push_back(src_new(SRC_SINC_FASTEST, 2, &error));
    }
    std::vector<float> converted(samples);
    std::vector<float> acc(samples);
    std::vector<int16_t> out(samples);
    for (auto _ : state) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        for (int v = 0; v < kVoices; v++) {
            const uint32_t rate = RateOf(v, false);
            if (rate == kOutputRate) {
                for (size_t i = 0; i < samples; i++) acc[i] += input[v][i];
                continue;
            }
            src_reset(converters[v]);
            SRC_DATA block{};
            block.data_in = input[v].data();
            block.input_frames = long(input[v].size() / 2);
            block.data_out = converted.data();
            block.output_frames = long(kOutputRate);
            block.src_ratio = double(kOutputRate) / rate;
            src_process(converters[v], &block);
            for (size_t i = 0; i < size_t(block.output_frames_gen) * 2; i++) acc[i] += converted[i];
        }
        for (size_t i = 0; i < samples; i++) out[i] = int16_t(std::clamp(acc[i], -32768.0f, 32767.0f));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    for (SRC_STATE* converter : converters) src_delete(converter);
    SetCoreCounter(state);
}
BENCHMARK(BM_BareConverterThirtyTwoVoices)->Unit(benchmark::kMillisecond);

}  // namespace
