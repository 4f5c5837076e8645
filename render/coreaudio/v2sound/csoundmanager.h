// CSoundManager: the sound device of the audio thread. Opens the platform audio device,
// sets its primary format, gives the listener, and creates static and streaming sounds
// from Ogg Vorbis files. Made and opened by DirectSoundServer::Open.
//
// Which back end opens is a process-wide choice: the SDL device unless a test or a tool
// installs another factory (the null device).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/core/rttimacros.h"
#include "foundation/util/guid.h"
#include "foundation/util/string.h"
#include "platform/audiodevice.h"
#include "render/coreaudio/v2sound/cstreamingsound.h"
#include "render/coreaudio/v2sound/dsresult.h"

namespace Audio {

class CSoundManager : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(CSoundManager)

    using DeviceFactory = std::function<std::unique_ptr<Platform::AudioDevice>()>;

    CSoundManager();
    ~CSoundManager() override;

    /// Installs the back end that OpenDevice creates; empty restores the SDL device.
    static void SetDeviceFactory(DeviceFactory factory);

    /// Opens the device for the window (a non-zero handle) in the primary format
    /// 2 channels, 22050 Hz, 16 bits; DSERR_NODRIVER when no device opens.
    DsResult OpenDevice(intptr_t window, int32_t cooperativeLevel);
    DsResult SetOutputFormat(uint16_t channels, uint32_t samplesPerSecond, uint16_t bitsPerSample);
    /// The listener's parameters (all zero, size 64).
    DsResult CreateListener(Sound3DParams* out);
    /// A static sound of `bufferCount` buffers from the ".ogg" file, decoded whole. The
    /// buffer size is the sound list's entry for the file or, without one, the reader's
    /// estimate; at least 150 bytes.
    DsResult Create(RefPtr<CSound>* out, const String& fileName, uint32_t creationFlags, const Guid& algorithm,
                    uint32_t bufferCount);
    /// A streaming sound of segmentCount segments of segmentSize bytes; the file stays open.
    DsResult CreateStreaming(RefPtr<CStreamingSound>* out, const String& fileName, uint32_t creationFlags,
                             const Guid& algorithm, uint32_t segmentCount, uint32_t segmentSize);
    /// Not supported: fatal.
    DsResult CreateFromMemory();

    Platform::AudioDevice* GetDevice() const { return device_.get(); }
    /// Why the last OpenDevice failed.
    const String& GetLastDeviceError() const { return lastDeviceError_; }

    static constexpr uint32_t kMinBufferSize = 150;

private:
    std::unique_ptr<Platform::AudioDevice> device_;
    String lastDeviceError_;
};

}  // namespace Audio

VANTRIS_REGISTER_CLASS(Audio::CSoundManager);
