// Audio::AudioServerBase: the portable sound server beside the one the game uses: the list
// of started sounds, a 3-second music cross-fade with reversal, one ambient sound. Sounds of
// this path stay inaudible until a platform subclass plays them. Lives on the audio thread
// of the portable handler.
#pragma once

#include "foundation/core/rttimacros.h"
#include "foundation/core/singleton.h"
#include "foundation/messaging/message.h"
#include "foundation/timing/performancetimer.h"
#include "foundation/util/array.h"
#include "render/coreaudio/audiosoundbase.h"
#include "render/coreaudio/messages/playwave.h"

namespace Audio {

class AudioServerBase : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(AudioServerBase)
    VANTRIS_DECLARE_SINGLETON(AudioServerBase)

public:
    AudioServerBase();
    ~AudioServerBase() override;

    virtual bool Open();
    virtual void Close();
    virtual bool IsOpen() const { return isOpen_; }
    /// Plays, stops or (for pause, volume and fades) takes without effect the audio
    /// messages; false for any other message.
    virtual bool HandleMessage(const RefPtr<Messaging::Message>& msg);
    /// Advances every sound and lets go of the finished ones.
    virtual void Update();
    /// A new sound with the decoded file, or null (printed) when it does not open.
    virtual RefPtr<AudioSoundBase> LoadSound(const String& fileName);

    const Array<RefPtr<AudioSoundBase>>& GetSounds() const { return sounds_; }
    const RefPtr<AudioSoundBase>& GetCurrentMusic() const { return currentMusic_; }
    const RefPtr<AudioSoundBase>& GetNextMusic() const { return nextMusic_; }
    const RefPtr<AudioSoundBase>& GetAmbientSound() const { return ambientSound_; }

protected:
    void PlayWaveMessage(const PlayWave& msg);
    void StopKind(int32_t kind);

    PerformanceTimer timer_;
    double lastUpdateTime_;
    Array<RefPtr<AudioSoundBase>> sounds_;
    RefPtr<AudioSoundBase> currentMusic_;
    RefPtr<AudioSoundBase> nextMusic_;
    RefPtr<AudioSoundBase> ambientSound_;
    bool isOpen_;
};

}  // namespace Audio

VANTRIS_REGISTER_CLASS(Audio::AudioServerBase);
