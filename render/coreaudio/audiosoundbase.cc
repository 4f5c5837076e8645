/*
 * Gives the portable sound its fade logic. FadeIn and FadeOut arm a linear ramp of kFadeDuration
 * seconds, and Update, called with the seconds since its last call, moves the volume along that
 * ramp, but only while state is Playing. Playback hooks are empty, so the volume only changes a
 * field here.
 */
#include "render/coreaudio/audiosoundbase.h"

#include <algorithm>

VANTRIS_IMPLEMENT_CLASS(Audio::AudioSoundBase, "ASOB", Core::RefCounted)

namespace Audio {

AudioSoundBase::AudioSoundBase()
    : kind(0),
      state(0),
      fadingIn_(false),
      fadingOut_(false),
      fadeDuration_(0.0),
      fadeElapsed_(0.0),
      volume_(1.0f),
      fadeTarget_(0.0f) {}

AudioSoundBase::~AudioSoundBase() = default;

void AudioSoundBase::Play() {}

void AudioSoundBase::Stop() {}

void AudioSoundBase::ReleaseSound() {}

void AudioSoundBase::SetData(const void*, int32_t, int32_t, int32_t) {}

void AudioSoundBase::FadeIn() {
    fadingIn_ = true;
    fadeDuration_ = kFadeDuration;
    fadeElapsed_ = 0.0;
    fadeTarget_ = 1.0f;
}

void AudioSoundBase::FadeOut() {
    fadingOut_ = true;
    fadeDuration_ = kFadeDuration;
    fadeElapsed_ = 0.0;
    fadeTarget_ = 1.0f;
}

void AudioSoundBase::Update(double elapsed) {
    // A sound that is not Playing keeps its volume and its fade progress, and the ramp resumes
    // once it plays again.
    if (state != Playing) return;
    if (fadingIn_) {
        fadeElapsed_ = std::min(fadeElapsed_ + elapsed, fadeDuration_);
        // Example: 1.5 s into a 3 s fade-in with target 1 gives 0.5.
        float v = float(fadeElapsed_ / fadeDuration_) * fadeTarget_;
        // Reaching full volume ends a fade-out that ran on the same sound.
        if (v >= 1.0f) {
            fadingOut_ = false;
            v = 1.0f;
        }
        SetVolume(v);
        // std::min clamps fadeElapsed_ to exactly fadeDuration_, so this equality test does end
        // the fade.
        if (fadeElapsed_ == fadeDuration_) fadingIn_ = false;
    } else if (fadingOut_) {
        fadeElapsed_ = std::min(fadeElapsed_ + elapsed, fadeDuration_);
        // Example: 1 s into a 3 s fade-out gives (1 - 1/3) × 1 ≈ 0.667; at 3 s the volume is 0 and
        // the sound is stopped.
        SetVolume(float(1.0 - fadeElapsed_ / fadeDuration_) * fadeTarget_);
        if (fadeElapsed_ == fadeDuration_) {
            fadingOut_ = false;
            Stop();
        }
    } else {
        // With no fade, each update holds the volume at full and overrides any SetVolume made in
        // between.
        SetVolume(1.0f);
    }
}

}  // namespace Audio
