// SoundResource: a sound as a resource (its resource id is such as "music:mainmenu"), with
// the playback settings the sound server gives it (buffer count, 2D, streaming, looped,
// priority, volume in hundredths of a decibel, category).
// Playback itself is DirectSoundResource's; here Start, Stop and Update do nothing.
#pragma once

#include <cstdint>

#include "foundation/core/rttimacros.h"
#include "foundation/math/float4.h"
#include "foundation/math/matrix44.h"
#include "foundation/util/string.h"
#include "render/resources/resource.h"

namespace Audio {

class SoundResource : public Resources::Resource {
    VANTRIS_DECLARE_CLASS(SoundResource)

    /// Sound server categories.
    enum Category : int32_t { Effect = 0, Music = 1, Speech = 2, Ambient = 3 };

    SoundResource();
    /// Unloads when loaded.
    ~SoundResource() override;

    virtual void Start();
    virtual void Stop();
    virtual void Update();
    virtual bool IsPlaying() const;

    void SetBufferCount(int32_t count) { bufferCount_ = count; }
    int32_t GetBufferCount() const { return bufferCount_; }
    void Set2D(bool is2D) { is2D_ = is2D; }
    bool Is2D() const { return is2D_; }
    void SetStreaming(bool streaming) { streaming_ = streaming; }
    bool IsStreaming() const { return streaming_; }
    void SetLooped(bool looped) { looped_ = looped; }
    bool IsLooped() const { return looped_; }
    void SetPriority(int32_t priority) { priority_ = priority; }
    int32_t GetPriority() const { return priority_; }
    /// Hundredths of a decibel; marks the volume changed.
    void SetVolume(float volume) {
        volume_ = volume;
        volumeChanged_ = true;
    }
    float GetVolume() const { return volume_; }
    void SetCategory(int32_t category) { category_ = category; }
    int32_t GetCategory() const { return category_; }
    void SetTransform(const matrix44& transform) { transform_ = transform; }
    const matrix44& GetTransform() const { return transform_; }
    void SetVelocity(const float4& velocity) { velocity_ = velocity; }
    const float4& GetVelocity() const { return velocity_; }

protected:
    int32_t bufferCount_;
    bool is2D_;
    bool streaming_;
    bool looped_;
    int32_t priority_;
    float volume_;
    matrix44 transform_;
    float4 velocity_;
    // 3D settings that the mixer does not use: minimum and maximum distance, the inside and
    // outside cone angles and the cone's outside volume.
    float minDistance_;
    float maxDistance_;
    int32_t insideConeAngle_;
    int32_t outsideConeAngle_;
    float coneOutsideVolume_;
    int32_t category_;
    bool volumeChanged_;
    bool placementChanged_;
};

}  // namespace Audio

VANTRIS_REGISTER_CLASS(Audio::SoundResource);
