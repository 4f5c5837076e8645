// The silent audio back end: no device. Playing buffers advance as the clock runs, so
// sounds start, loop and end as they would with output; nothing is heard.
#include <chrono>
#include <cmath>
#include <mutex>

#include "platform/audiodevice.h"
#include "platform/audiomixer.h"

namespace Platform {

namespace {

double MonotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class NullAudioDevice final : public AudioDevice {
public:
    explicit NullAudioDevice(std::function<double()> clock) : clock_(std::move(clock)) {
        if (!clock_) clock_ = &MonotonicSeconds;
        mixer_.SetPump([this] { Pump(); });
    }
    ~NullAudioDevice() override { mixer_.SetPump(nullptr); }

    bool Open(const AudioFormat& primary) override {
        if (!primary.IsValid()) {
            lastError_ = "invalid primary format";
            return false;
        }
        AudioFormat output = primary;
        output.bitsPerSample = 16;
        mixer_.SetOutputFormat(output);
        std::lock_guard<std::mutex> guard(clockLock_);
        lastTime_ = clock_();
        open_ = true;
        return true;
    }
    void Close() override {
        Pump();
        std::lock_guard<std::mutex> guard(clockLock_);
        open_ = false;
        mixer_.Shutdown();
    }
    bool IsOpen() const override { return open_; }
    uint32_t GetCapabilities() const override { return 0; }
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
    // Moves the playing buffers by the whole output frames the clock has run since the
    // last call; the fraction carries over.
    void Pump() {
        std::lock_guard<std::mutex> guard(clockLock_);
        if (!open_) return;
        const double now = clock_();
        const double rate = mixer_.GetOutputFormat().samplesPerSecond;
        const double frames = std::floor((now - lastTime_) * rate);
        if (frames < 1.0) return;
        lastTime_ += frames / rate;
        mixer_.Advance(uint64_t(frames));
    }

    AudioMixer mixer_;
    std::function<double()> clock_;
    std::mutex clockLock_;
    double lastTime_ = 0.0;
    bool open_ = false;
    std::string lastError_;
};

}  // namespace

std::unique_ptr<AudioDevice> CreateNullAudioDevice(std::function<double()> clock) {
    return std::make_unique<NullAudioDevice>(std::move(clock));
}

}  // namespace Platform
