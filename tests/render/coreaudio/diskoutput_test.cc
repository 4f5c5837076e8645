// The whole sound path on the real back end: the audio thread plays music through the SDL
// device while SDL's "disk" driver records the mix; the recording is read back and
// measured: the first track is heard at the music level, not clipped, and the 4 s
// cross-fade to a second track has its shape.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "render/coreaudio/messages/playwave.h"
#include "render/coreaudio/win32audiointerface.h"
#include "tests/render/coreaudio/soundserverfixture.h"

namespace {

constexpr double kRate = 22050.0;
constexpr size_t kWindow = 2205;  // 100 ms

// Amplitude of one frequency in a window of the left channel (Goertzel).
double ToneAmplitude(const std::vector<int16_t>& stereo, size_t firstFrame, double frequency) {
    const double w = 2.0 * M_PI * frequency / kRate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0.0;
    double s2 = 0.0;
    for (size_t i = 0; i < kWindow; i++) {
        const double s = stereo[2 * (firstFrame + i)] + coeff * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return 2.0 * std::sqrt(std::max(power, 0.0)) / kWindow;
}

class DiskOutputTest : public SoundTest::SoundServerFixture {
protected:
    void SetUp() override {
        SoundServerFixture::SetUp();
        server_ = nullptr;
        Audio::DirectSoundServer::SetClock(nullptr);
        Audio::CSoundManager::SetDeviceFactory(nullptr);
        // Exact sizes, so the one-second tracks loop without a gap.
        SoundTest::WriteFile((sounds_->Path() / "export/soundlist_out").string(), "a 88200\nb 88200\n");
        recording_ = recordingDir_.File("mix.raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", recording_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        std::filesystem::remove(sounds_->Path() / "export/soundlist_out");
        SoundServerFixture::TearDown();
    }
    // Waits until the recording has the tone at `amplitude` or more in a window from `from`
    // on, and `after` more windows past that one; gives that window. A track is heard only
    // once the audio thread has read and decoded it, which on a loaded machine can be seconds
    // after the device began to record: the test waits for what it measures, not for a time.
    size_t WaitForTone(double frequency, double amplitude, size_t from, size_t after) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        size_t checked = from;  // windows before this one lack the tone
        while (std::chrono::steady_clock::now() < deadline) {
            const std::vector<int16_t> samples = Recording();
            const size_t windows = samples.size() / 2 / kWindow;
            while (checked < windows && ToneAmplitude(samples, checked * kWindow, frequency) < amplitude) checked++;
            if (checked < windows && windows > checked + after) return checked;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ADD_FAILURE() << "no " << frequency << " Hz tone in the recording";
        return from;
    }
    std::vector<int16_t> Recording() const {
        const std::string bytes = TestSupport::ReadBytes(recording_);
        std::vector<int16_t> samples(bytes.size() / 4 * 2);
        if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }

    TestSupport::TempDir recordingDir_;
    std::string recording_;
};

TEST_F(DiskOutputTest, MusicIsHeardAndCrossFadesOverFourSeconds) {
    // The first track at the starting music level, -1500: a sine of 0.5 times 0.178.
    const double level = 0.5 * 32767 * std::pow(10.0, -1500.0 / 2000.0);
    RefPtr<Audio::Win32AudioInterface> audio = Audio::Win32AudioInterface::Create();
    audio->Open();
    audio->Send(Wave(0, "a").Get());
    // The first track plays for a second before the second one is asked for; the recording
    // then runs on until the 4 s cross-fade and a second past it are in.
    const size_t heard = WaitForTone(440.0, level / 2, 0, 10);
    audio->Send(Wave(0, "b").Get());
    WaitForTone(660.0, level * 0.1, heard, 50);
    audio->Close();
    audio = nullptr;

    const std::vector<int16_t> samples = Recording();
    const size_t windows = samples.size() / 2 / kWindow;
    ASSERT_GE(windows, 60u);
    std::vector<double> a(windows);
    std::vector<double> b(windows);
    for (size_t w = 0; w < windows; w++) {
        a[w] = ToneAmplitude(samples, w * kWindow, 440.0);
        b[w] = ToneAmplitude(samples, w * kWindow, 660.0);
    }
    int peak = 0;
    for (int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_LT(peak, 32767) << "not clipped";

    size_t start = 0;
    while (start < windows && a[start] < level / 2) start++;
    ASSERT_LT(start + 10, windows) << "the first track is heard";
    EXPECT_NEAR(a[start + 3], level, level * 0.15);
    EXPECT_LT(b[start + 3], level * 0.05);

    // The cross-fade begins where the second track appears (at -3000, a fifth of the level).
    size_t fade = start;
    while (fade < windows && b[fade] < level * 0.1) fade++;
    ASSERT_LT(fade + 50, windows);
    // Halfway both stand at -2250; at the end only the second plays, at the music level.
    EXPECT_NEAR(a[fade + 20] / b[fade + 20], 1.0, 0.35);
    EXPECT_GT(a[fade + 5], a[fade + 15]);
    EXPECT_GT(a[fade + 15], a[fade + 30]);
    EXPECT_LT(b[fade + 5], b[fade + 15]);
    EXPECT_LT(b[fade + 15], b[fade + 30]);
    EXPECT_GT(a[fade + 36], level * 0.1) << "still fading out before 4 s";
    EXPECT_LT(a[fade + 45], level * 0.05) << "stopped after 4 s";
    EXPECT_NEAR(b[fade + 45], level, level * 0.15);
}

}  // namespace
