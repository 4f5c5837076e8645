// DirectSoundResource: the playable sound of the sound server: a SoundResource that holds
// its static (CSound) or streaming (CStreamingSound) buffers and starts, stops, pauses,
// resumes and updates (volume) the buffer it plays in.
#pragma once

#include "render/coreaudio/soundresource.h"
#include "render/coreaudio/v2sound/csound.h"
#include "render/coreaudio/v2sound/dsresult.h"

namespace Audio {

class DirectSoundResource : public SoundResource {
    VANTRIS_DECLARE_CLASS(DirectSoundResource)

    DirectSoundResource();
    /// Unloads when loaded, then drops the buffers.
    ~DirectSoundResource() override;

    State Load() override;
    /// Stops every buffer, then the base unload.
    void Unload() override;
    void Start() override;
    void Stop() override;
    /// Hands the volume (truncated to whole hundredths of a decibel) to the playing buffer.
    void Update() override;
    bool IsPlaying() const override;
    virtual void Pause();
    virtual void Resume();
    virtual bool IsPaused() const;

    void SetSound(const RefPtr<CSound>& sound) { sound_ = sound; }
    const RefPtr<CSound>& GetSound() const { return sound_; }
    int32_t GetPlayingBuffer() const { return playingBuffer_; }

private:
    RefPtr<CSound> sound_;
    int32_t playingBuffer_;
    Sound3DParams buffer3DParams_;
};

}  // namespace Audio

VANTRIS_REGISTER_CLASS(Audio::DirectSoundResource);
