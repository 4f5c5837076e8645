// SoundLoader: loads a DirectSoundResource at once (never asynchronously): resolves the
// resource id to "<path>.ogg" and has the thread's sound device create its buffers. A file
// that cannot be decoded fails that sound with a warning naming it.
#pragma once

#include "foundation/core/rttimacros.h"
#include "render/coreaudio/soundresource.h"

namespace Audio {

class SoundLoader : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(SoundLoader)

    SoundLoader();
    ~SoundLoader() override;

    /// Keeps the resource (a weak link: the resource owns its loader).
    virtual void OnAttachToResource(SoundResource* resource) { resource_ = resource; }
    virtual void OnRemoveFromResource() { resource_ = nullptr; }
    virtual bool CanLoadAsync() const { return false; }
    /// Loads the resource and sets the loader's state; returns whether the resource's own
    /// state already was Loaded.
    virtual bool OnLoadRequested();
    virtual void OnLoadCancelled() {}
    virtual void OnPending() {}

    SoundResource::State GetState() const { return state_; }
    SoundResource* GetResource() const { return resource_; }

    /// Segments of a streaming sound and their sizes (looped and not).
    static constexpr uint32_t kSegmentCount = 4;
    static constexpr uint32_t kLoopedSegmentSize = 131072;
    static constexpr uint32_t kSegmentSize = 32768;

private:
    SoundResource* resource_;
    SoundResource::State state_;
};

}  // namespace Audio

VANTRIS_REGISTER_CLASS(Audio::SoundLoader);
