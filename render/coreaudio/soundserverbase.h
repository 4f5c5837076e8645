// SoundServerBase: the device-independent part of the audio thread's sound server: the
// open and in-frame flags, the volume tables per category (effect, music, speech,
// ambient; hundredths of a decibel), mutes, and the table of live sounds by resource id.
// DirectSoundServer builds playback on it.
#pragma once

#include <cstdint>

#include "foundation/core/rttimacros.h"
#include "foundation/core/singleton.h"
#include "foundation/util/fixedarray.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"
#include "render/coreaudio/soundresource.h"
#include "render/coreaudio/v2sound/dsresult.h"

namespace Audio {

class SoundServerBase : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(SoundServerBase)
    VANTRIS_DECLARE_SINGLETON(SoundServerBase)

public:
    static constexpr int32_t kNumCategories = 4;

    SoundServerBase();
    ~SoundServerBase() override;

    virtual bool Open();
    virtual void Close();
    /// Stops every sound that plays.
    virtual void StopPlayingSounds();
    virtual bool BeginFrame(double time);
    virtual bool IsInFrame() const { return inFrame_; }
    virtual void UpdateListener(const Sound3DParams& listener);
    virtual void StartSound(const RefPtr<SoundResource>& sound);
    virtual void UpdateSound(const RefPtr<SoundResource>& sound);
    virtual void StopSound(const RefPtr<SoundResource>& sound);
    virtual void EndFrame();
    /// Update of every sound that plays.
    virtual void UpdatePlayingSounds();
    /// An empty reference.
    virtual RefPtr<SoundResource> GetSound(const String& id) const;
    /// Stops every playing sound that is not music and lets go of it; the slots of a
    /// subclass keep their references.
    virtual void StopAllSounds();

    bool IsOpen() const { return open_; }
    void SetVolume(int32_t category, float value);
    float GetVolume(int32_t category) const { return volume_[category]; }
    float GetUserVolume(int32_t category) const { return userVolume_[category]; }
    bool IsCategoryMuted(int32_t category) const { return categoryMuted_[category]; }
    void MuteAll();
    void UnmuteAll();
    bool IsMuted() const { return mutedAll_; }
    const SortedMap<String, RefPtr<SoundResource>>& GetSounds() const { return sounds_; }

    /// "effect", "music", "speech", "ambient"; any other number is fatal.
    static String CategoryToString(int32_t category);
    /// The reverse; any other text is fatal.
    static int32_t StringToCategory(const String& text);

    /// Whether a sound name may become part of a file path: no "..", no leading "/", no
    /// "\" and no control character in the text after its assign prefix.
    static bool IsSafeSoundName(const String& resourceName);

protected:
    /// Removes the sound at `index` of the table (order kept).
    void EraseSoundAt(int32_t index);

    bool open_;
    bool inFrame_;
    FixedArray<float> volume_;
    FixedArray<bool> volumeChanged_;
    FixedArray<double> volumeTime_;
    FixedArray<float> savedVolume_;
    bool mutedAll_;
    double frameTime_;
    bool unavailable_;
    FixedArray<float> userVolume_;
    FixedArray<bool> categoryMuted_;
    SortedMap<String, RefPtr<SoundResource>> sounds_;
};

}  // namespace Audio

VANTRIS_REGISTER_CLASS(Audio::SoundServerBase);
