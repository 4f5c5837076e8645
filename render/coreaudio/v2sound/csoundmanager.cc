/*
 * Opens an audio device and builds sounds from Ogg files on it. OpenDevice takes the device from a
 * factory that can be set process-wide under a lock, otherwise from the SDL back end, and opens
 * it. The other calls need that device and return CO_E_NOTINITIALIZED without one. Create makes a
 * static CSound from one buffer sized for the file plus extra buffers. CreateStreaming makes a
 * CStreamingSound over one buffer of segmentCount segments. Both open the file, create buffers in
 * its format and hand the file and buffers to the sound's Attach.
 */
#include "render/coreaudio/v2sound/csoundmanager.h"

#include <algorithm>
#include <mutex>

#include "foundation/core/debug.h"
#include "render/coreaudio/directsoundserver.h"

VANTRIS_IMPLEMENT_CLASS(Audio::CSoundManager, "ACSM", Core::RefCounted)

namespace Audio {

namespace {

// One lock guards the factory both when it is set and when it is used, so OpenDevice never reads a
// function that is halfway through being replaced.
std::mutex& FactoryLock() {
    static std::mutex lock;
    return lock;
}

CSoundManager::DeviceFactory& Factory() {
    static CSoundManager::DeviceFactory factory;
    return factory;
}

// Copies channels, sample rate and bits per sample; any other fields keep Platform::AudioFormat's
// defaults.
Platform::AudioFormat ToPlatform(const WaveFormat& format) {
    Platform::AudioFormat result;
    result.channels = format.channels;
    result.samplesPerSecond = format.samplesPerSec;
    result.bitsPerSample = format.bitsPerSample;
    return result;
}

}  // namespace

CSoundManager::CSoundManager() = default;

CSoundManager::~CSoundManager() {
    if (device_) device_->Close();
    device_.reset();
}

void CSoundManager::SetDeviceFactory(DeviceFactory factory) {
    std::lock_guard<std::mutex> guard(FactoryLock());
    Factory() = std::move(factory);
}

DsResult CSoundManager::OpenDevice(intptr_t window, int32_t cooperativeLevel) {
    (void)cooperativeLevel;
    // Reopening closes and drops the old device first.
    if (device_) {
        device_->Close();
        device_.reset();
    }
    {
        std::lock_guard<std::mutex> guard(FactoryLock());
        // An empty factory falls back to the SDL device.
        device_ = Factory() ? Factory()() : Platform::CreateSdlAudioDevice();
    }
    if (!device_) {
        lastDeviceError_ = "no audio back end";
        return DSERR_NODRIVER;
    }
    // The window is checked only after a device was made; a zero window discards that device and
    // fails.
    if (window == 0) {
        device_.reset();
        return E_INVALIDARG;
    }
    // The device is opened with a default-constructed format, which SetOutputFormat can change
    // afterwards.
    Platform::AudioFormat primary;
    if (!device_->Open(primary)) {
        // The error text is copied before the device is released.
        lastDeviceError_ = device_->GetLastError().c_str();
        device_.reset();
        return DSERR_NODRIVER;
    }
    return S_OK;
}

DsResult CSoundManager::SetOutputFormat(uint16_t channels, uint32_t samplesPerSecond, uint16_t bitsPerSample) {
    if (!device_) return CO_E_NOTINITIALIZED;
    Platform::AudioFormat format;
    format.channels = channels;
    format.samplesPerSecond = samplesPerSecond;
    format.bitsPerSample = bitsPerSample;
    return device_->SetPrimaryFormat(format) ? S_OK : DSERR_BADFORMAT;
}

DsResult CSoundManager::CreateListener(Sound3DParams* out) {
    if (!out) return E_INVALIDARG;
    if (!device_) return CO_E_NOTINITIALIZED;
    *out = Sound3DParams();
    return S_OK;
}

DsResult CSoundManager::Create(RefPtr<CSound>* out, const String& fileName, uint32_t creationFlags,
                               const Guid& algorithm, uint32_t bufferCount) {
    (void)algorithm;
    if (!device_) return CO_E_NOTINITIALIZED;
    // At least one buffer is required.
    if (fileName.IsEmpty() || bufferCount < 1 || !out) return E_INVALIDARG;
    // The extension is compared as written: "OGG" is not an Ogg file here.
    const String extension = fileName.GetFileExtension();
    // "wav", and any other extension besides "ogg", goes to Error.
    if (extension == "wav") Error("Bad format!");
    if (extension != "ogg") Error("CSoundManager::Create(): Audio file format not supported: %s\n", fileName.AsCharPtr());
    RefPtr<OggFile> file = OggFile::Create();
    DsResult result = S_OK;
    Array<CSound::Buffer> buffers;
    uint32_t size = 0;
    if (!file) {
        result = E_OUTOFMEMORY;
    } else if (!file->Open(fileName)) {
        result = E_INVALIDARG;
    } else {
        int32_t listed = 0;
        if (DirectSoundServer::HasInstance()) {
            listed = DirectSoundServer::Instance()->GetSoundListSize(fileName.ExtractFileName());
        }
        // A listed size of 0 or below is no size: the estimate stands in for it.
        const int32_t chosen = listed > 0 ? listed : file->GetSize();
        // Negative values are clamped to 0 before the unsigned cast, so they end up as
        // kMinBufferSize rather than a huge size. Every size is raised to at least kMinBufferSize.
        size = std::max<uint32_t>(uint32_t(std::max(chosen, 0)), kMinBufferSize);
        const Platform::AudioFormat format = ToPlatform(file->GetFormat());
        CSound::Buffer first = device_->CreateBuffer(format, size);
        if (!first) {
            result = E_INVALIDARG;
            Print("CSoundManager::Create(): CreateSoundBuffer for '%s' failed! Error code = %x. Make sure you do not try "
                  "to play a stereo sound as 3D sound!\n",
                  fileName.AsCharPtr(), uint32_t(result));
        } else {
            buffers.Append(first);
            // The loop stops at the first failed copy, and that failed result then fails the whole
            // call.
            for (uint32_t i = 1; i < bufferCount && Succeeded(result); i++) {
                // Copies share buffer 0's data, unless each must carry effects of its own.
                CSound::Buffer copy = (creationFlags & DSBCAPS_CTRLFX) ? device_->CreateBuffer(format, size)
                                                                       : device_->DuplicateBuffer(*first);
                if (!copy) {
                    result = E_OUTOFMEMORY;
                    Print("render/coreaudio/v2sound/dsutil(%d): %s hr=0x%x\n", (creationFlags & DSBCAPS_CTRLFX) ? 435 : 423,
                          (creationFlags & DSBCAPS_CTRLFX) ? "CSoundManager::Create(): CreateSoundBuffer"
                                                           : "CSoundManager::Create(): DuplicateSoundBuffer",
                          uint32_t(result));
                } else {
                    buffers.Append(copy);
                }
            }
        }
    }
    // On any failure the file is closed and *out is left untouched.
    if (Failed(result)) {
        Print("VantrisAudio::CSoundManager::CreateFromFile(): Failed to open wav file\n");
        if (file) file->Close();
        return result;
    }
    RefPtr<CSound> sound = CSound::Create();
    // The buffer size is read from buffer 0 as the device made it, which may differ from size.
    sound->Attach(buffers, buffers[0]->GetSize(), file, bufferCount, creationFlags);
    // The file is closed only after Attach has decoded it into buffer 0.
    file->Close();
    *out = sound;
    return result;
}

DsResult CSoundManager::CreateStreaming(RefPtr<CStreamingSound>* out, const String& fileName, uint32_t creationFlags,
                                        const Guid& algorithm, uint32_t segmentCount, uint32_t segmentSize) {
    (void)algorithm;
    if (!device_) return CO_E_NOTINITIALIZED;
    // A segmentSize under 4 is refused.
    if (!out || segmentCount < 1 || segmentSize < 4) return E_INVALIDARG;
    String extension = fileName.GetFileExtension();
    // Unlike Create, the extension is lowered here, so "OGG" is accepted.
    extension.ToLower();
    if (extension == "wav") Error("Bad format");
    if (extension != "ogg") Error("CSoundManager::Create(): Audio file format not supported: %s\n", fileName.AsCharPtr());
    RefPtr<OggFile> file = OggFile::Create();
    // A file that does not open has no format to stream from: the sound fails.
    if (!file->Open(fileName)) {
        file->Close();
        return E_INVALIDARG;
    }
    // 4 segments of 32768 bytes give a buffer of 131072 bytes.
    const uint32_t bufferSize = segmentSize * segmentCount;
    CSound::Buffer buffer = device_->CreateBuffer(ToPlatform(file->GetFormat()), bufferSize);
    // A missing buffer, or one of another size, goes to Error after the file is closed.
    if (!buffer || buffer->GetSize() != bufferSize) {
        file->Close();
        Error("VantrisAudio::CSoundManager::CreateSoundBuffer(): E_INVALIDARG or DSERR_BADFORMAT");
    }
    RefPtr<CStreamingSound> sound = CStreamingSound::Create();
    // The position-reporting flag is added to whatever flags the caller passed.
    sound->Attach(buffer, bufferSize, file, segmentSize, creationFlags | DSBCAPS_GETCURRENTPOSITION2);
    *out = sound;
    return S_OK;
}

// Every call goes to Error, and no sound is created.
DsResult CSoundManager::CreateFromMemory() {
    Error("CSoundManager::CreateFromMemory() error: Sorry - not implemented yet");
}

}  // namespace Audio
