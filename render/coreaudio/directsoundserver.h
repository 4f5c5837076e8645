// DirectSoundServer: the sound server of the audio thread. Opens the sound device,
// creates every sound as a DirectSoundResource, and keeps one music track (with a 4 s
// cross-fade to another), one ambient loop and the newest effect, the category volumes,
// the music and ambient fades and the pause states. Each update it refills streams,
// applies the volumes and releases sounds that have finished. Runs only on the audio
// thread and takes no lock; Win32AudioHandler owns it and hands it the audio messages.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/core/singleton.h"
#include "render/coreaudio/directsoundresource.h"
#include "render/coreaudio/messages/playwave.h"
#include "render/coreaudio/soundserverbase.h"
#include "render/coreaudio/v2sound/csoundmanager.h"

namespace Audio {

class DirectSoundServer : public SoundServerBase {
    VANTRIS_DECLARE_CLASS(DirectSoundServer)
    VANTRIS_DECLARE_SINGLETON(DirectSoundServer)

public:
    /// The main window's handle, 0 when there is none; asked once by Open.
    using WindowQuery = std::function<intptr_t()>;
    /// Seconds on a monotonic clock.
    using Clock = std::function<double()>;

    DirectSoundServer();
    /// Closes when still open.
    ~DirectSoundServer() override;

    /// Sets how Open finds the main window (process-wide; empty restores the default: the
    /// graphics interface's answer to Graphics::AudioInit, 0 without a graphics interface).
    static void SetWindowQuery(WindowQuery query);
    /// Sets the clock of fades and cross-fades (process-wide; empty: the system's tick
    /// count in seconds).
    static void SetClock(Clock clock);
    /// The clock's reading now.
    static double Now();

    bool Open() override;
    void Close() override;
    bool BeginFrame(double time) override;
    void UpdateListener(const Sound3DParams& listener) override;
    void UpdateSound(const RefPtr<SoundResource>& sound) override;
    void StopSound(const RefPtr<SoundResource>& sound) override;
    void EndFrame() override;

    virtual void PlaySound(const RefPtr<PlayWave>& msg);
    /// The live sound of that id, or a new one loaded at once; empty when loading failed.
    virtual RefPtr<DirectSoundResource> CreateSound(const String& id, bool streaming, bool looped);
    virtual void PauseAll();
    virtual void ResumeAll();

    /// Once per loop of the audio thread: fades, cross-fade, refills, volumes, releases.
    void Update();
    void StopMusic();
    void StopAmbient();
    void StopEffect();
    /// `type` in message numbering: 0 music, 1 effect, 2 ambient; level 0.0 to 1.0.
    void SetCategoryVolume(int32_t type, float level, bool mute);
    void FadeMusic(bool fadeIn, int32_t percent);
    void FadeAmbient(bool fadeIn, int32_t percent);
    void PauseSound(const String& soundType, bool resume);
    bool IsAvailable() const { return !unavailable_; }

    const RefPtr<CSoundManager>& GetSoundManager() const { return soundManager_; }
    /// The listed decoded size of a file name without folder ("for_comix.ogg"); 0 when
    /// it has no entry.
    int32_t GetSoundListSize(const String& fileName) const;
    /// Reads "export:soundlist_out" into the table.
    void ReadSoundList();
    /// Writes "export:soundlist_out" from the fixed table of music and ambient tracks.
    void WriteSoundList();

    // State for tests and diagnostics.
    const RefPtr<DirectSoundResource>& GetCurrentMusic() const { return currentMusic_; }
    const RefPtr<DirectSoundResource>& GetNextMusic() const { return nextMusic_; }
    const RefPtr<DirectSoundResource>& GetAmbient() const { return ambient_; }
    const RefPtr<DirectSoundResource>& GetEffect() const { return effect_; }
    const String& GetCurrentMusicName() const { return currentMusicName_; }
    bool IsCrossFading() const { return crossFading_; }
    bool IsPausedAll() const { return pausedAll_; }

    static constexpr float kLowVolume = -3000.0f;

private:
    void MusicFadeStep(double now);
    void AmbientFadeStep(double now);
    void CrossFadeStep(double now);

    bool pausedAll_;
    String currentMusicName_;
    String nextMusicName_;
    float crossFadeTime_;
    float crossFadeLength_;
    bool crossFading_;
    double lastCrossFadeUpdate_;
    RefPtr<DirectSoundResource> currentMusic_;
    RefPtr<DirectSoundResource> nextMusic_;
    RefPtr<DirectSoundResource> ambient_;
    RefPtr<DirectSoundResource> effect_;
    RefPtr<CSoundManager> soundManager_;
    bool hasListener_;
    Sound3DParams listenerParams_;
    double lastRefillTime_;
    SortedMap<String, int32_t> soundList_;
    bool musicFadeOut_;
    bool musicFadeIn_;
    bool ambientFadeOut_;
    bool ambientFadeIn_;
    double musicFadeStart_;
    double ambientFadeStart_;
    int32_t musicFadePercent_;
    int32_t ambientFadePercent_;
    float musicFadeLength_;
    float ambientFadeLength_;
};

}  // namespace Audio

VANTRIS_REGISTER_CLASS(Audio::DirectSoundServer);
