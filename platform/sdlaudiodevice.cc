// The real audio back end: one SDL audio device whose callback pulls the mix.
#include <SDL.h>

#include <mutex>

#include "platform/audiodevice.h"
#include "platform/audiomixer.h"

namespace Platform {

namespace {

class SdlAudioDevice final : public AudioDevice {
public:
    ~SdlAudioDevice() override { Close(); }

    bool Open(const AudioFormat& primary) override {
        if (device_ != 0) return true;
        if (!primary.IsValid()) {
            lastError_ = "invalid primary format";
            return false;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            lastError_ = SDL_GetError();
            return false;
        }
        SDL_AudioSpec want;
        SDL_zero(want);
        want.freq = int(primary.samplesPerSecond);
        want.format = AUDIO_S16SYS;
        want.channels = uint8_t(primary.channels);
        want.samples = 1024;
        want.callback = &SdlAudioDevice::Callback;
        want.userdata = this;
        SDL_AudioSpec have;
        // The device may play at another rate: the mixer resamples to it. Channel count
        // and sample format stay ours (SDL converts when the hardware differs).
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_ == 0) {
            lastError_ = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        AudioFormat output = primary;
        output.samplesPerSecond = uint32_t(have.freq);
        output.bitsPerSample = 16;
        mixer_.SetOutputFormat(output);
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void Close() override {
        if (device_ == 0) return;
        SDL_CloseAudioDevice(device_);  // waits for a running callback
        device_ = 0;
        mixer_.Shutdown();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool IsOpen() const override { return device_ != 0; }
    uint32_t GetCapabilities() const override { return kCapAudible; }
    AudioFormat GetOutputFormat() const override { return mixer_.GetOutputFormat(); }
    bool SetPrimaryFormat(const AudioFormat& format) override { return format.IsValid(); }
    std::shared_ptr<AudioBuffer> CreateBuffer(const AudioFormat& format, uint32_t bytes) override {
        return mixer_.CreateBuffer(format, bytes);
    }
    std::shared_ptr<AudioBuffer> DuplicateBuffer(const AudioBuffer& original) override {
        return mixer_.DuplicateBuffer(original);
    }
    std::string GetLastError() const override { return lastError_; }

private:
    // SDL's audio thread: fills the device's period from the mixer.
    static void Callback(void* userdata, Uint8* stream, int len) {
        auto* self = static_cast<SdlAudioDevice*>(userdata);
        const uint32_t frameBytes = uint32_t(self->mixer_.GetOutputFormat().channels) * 2;
        self->mixer_.Render(reinterpret_cast<int16_t*>(stream), uint32_t(len) / frameBytes);
    }

    AudioMixer mixer_;
    SDL_AudioDeviceID device_ = 0;
    std::string lastError_;
};

}  // namespace

std::unique_ptr<AudioDevice> CreateSdlAudioDevice() { return std::make_unique<SdlAudioDevice>(); }

}  // namespace Platform
