// CSound: a static sound: one or more buffers of the platform mixer that all hold the
// whole decoded file (copies share buffer 0's data), so the same sound can play several
// times at once. Made by CSoundManager::Create; played, stopped and paused through
// DirectSoundResource on the audio thread.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/core/rttimacros.h"
#include "foundation/util/array.h"
#include "platform/audiodevice.h"
#include "render/coreaudio/oggfile.h"
#include "render/coreaudio/v2sound/dsresult.h"

namespace Audio {

class CSound : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(CSound)

    using Buffer = std::shared_ptr<Platform::AudioBuffer>;

    CSound();
    ~CSound() override;

    /// Keeps the buffers (when there are any) and fills buffer 0 from the file.
    void Attach(const Array<Buffer>& buffers, uint32_t bufferSize, const RefPtr<OggFile>& file, uint32_t bufferCount,
                uint32_t creationFlags);

    /// No 3D interface exists: E_NOINTERFACE (E_INVALIDARG for a bad index or out-argument).
    virtual DsResult Get3DBuffer(uint32_t index, Sound3DParams** out);
    /// Decodes the file from its start into the whole buffer; the rest is silence, or with
    /// `repeat` the file again.
    virtual DsResult FillBuffer(const Buffer& buffer, bool repeat);
    /// The first buffer that does not play, else a random one; its index in `index`.
    virtual Buffer PickBuffer(uint32_t* index);
    /// Null for an index out of range.
    virtual Buffer GetBuffer(uint32_t index) const;
    virtual DsResult Play(uint32_t priority, uint32_t playFlags, int32_t volume, int32_t frequency, int32_t pan,
                          int32_t* index);
    /// Plays like Play: the mixer places no sound in space.
    virtual DsResult Play3D(const Sound3DParams& params, uint32_t priority, uint32_t playFlags, int32_t volume,
                            int32_t frequencyOffset, int32_t* index);
    virtual DsResult Stop(uint32_t index);
    virtual DsResult StopAll();
    virtual DsResult Rewind(uint32_t index);
    virtual DsResult RewindAll();
    virtual bool IsPlaying(uint32_t index) const;
    virtual bool IsAnyPlaying() const;
    virtual DsResult Pause(uint32_t index);
    virtual DsResult Resume(uint32_t index, uint32_t priority, uint32_t playFlags);
    virtual bool IsPaused() const { return paused_; }

    uint32_t GetBufferSize() const { return bufferSize_; }
    uint32_t GetBufferCount() const { return bufferCount_; }
    const RefPtr<OggFile>& GetFile() const { return file_; }

protected:
    /// Buffers of the mixer are never lost: S_FALSE and `restored` false, or
    /// CO_E_NOTINITIALIZED without a buffer.
    DsResult RecoverBuffer(const Buffer& buffer, bool* restored) const;
    /// Picks the buffer to play (its index into `index`), restores it and refills it when
    /// it was lost.
    DsResult PrepareBufferToPlay(int32_t* index, Buffer& buffer);
    /// Reads the file into `bytes`; with `repeat` the file starts again until the region
    /// is full; the rest is silence. Returns false when the file ended without repeat.
    bool ReadInto(uint8_t* bytes, uint32_t size, bool repeat);

    RefPtr<OggFile> file_;
    Array<Buffer> buffers_;
    uint32_t bufferSize_;
    uint32_t bufferCount_;
    uint32_t creationFlags_;
    bool paused_;
};

}  // namespace Audio

VANTRIS_REGISTER_CLASS(Audio::CSound);
