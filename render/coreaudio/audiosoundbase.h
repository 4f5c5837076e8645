// Audio::AudioSoundBase: one sound of the portable audio path: its kind, the file it came
// from and a linear 3-second fade in or out. Playback is left to platform subclasses
// (Play, Stop, ReleaseSound and SetData are empty here).
#pragma once

#include <cstdint>

#include "foundation/core/rttimacros.h"
#include "foundation/util/string.h"

namespace Audio {

class AudioSoundBase : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(AudioSoundBase)

    enum State : int32_t { Playing = 1, Finished = 3 };

    AudioSoundBase();
    ~AudioSoundBase() override;

    virtual void Play();
    virtual void Stop();
    /// Frees what a platform holds for the finished sound. (Not "Release": that name is the
    /// reference count's, which RefPtr calls.)
    virtual void ReleaseSound();
    /// Advances a running fade by `elapsed` seconds and sets the volume (only while playing).
    virtual void Update(double elapsed);
    virtual void SetVolume(float volume) { volume_ = volume; }
    virtual void FadeOut();
    virtual void FadeIn();
    /// Takes a copy of what it keeps of the samples; empty here.
    virtual void SetData(const void* samples, int32_t bytes, int32_t channels, int32_t rate);

    int32_t kind;
    String name;
    int32_t state;

    float GetVolume() const { return volume_; }
    bool IsFadingIn() const { return fadingIn_; }
    bool IsFadingOut() const { return fadingOut_; }

    static constexpr double kFadeDuration = 3.0;

protected:
    bool fadingIn_;
    bool fadingOut_;
    double fadeDuration_;
    double fadeElapsed_;
    float volume_;
    float fadeTarget_;
};

}  // namespace Audio

VANTRIS_REGISTER_CLASS(Audio::AudioSoundBase);
