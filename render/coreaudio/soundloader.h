// SoundLoader: loads a DirectSoundResource at once (never asynchronously): resolves the
// resource id to "<path>.ogg" and has the thread's sound device create its buffers. A file
// that cannot be decoded fails that sound with a warning naming it.
#pragma once

#include "foundation/core/rttimacros.h"
#include "render/resources/resourceloader.h"

namespace Audio {

class SoundLoader : public Resources::ResourceLoader {
    VANTRIS_DECLARE_CLASS(SoundLoader)

    SoundLoader();
    ~SoundLoader() override;

    /// Loads the resource (a DirectSoundResource) and sets the loader's state; returns
    /// whether the resource's own state already was Loaded.
    bool OnLoadRequested() override;
    void OnLoadCancelled() override {}

    /// Segments of a streaming sound and their sizes (looped and not).
    static constexpr uint32_t kSegmentCount = 4;
    static constexpr uint32_t kLoopedSegmentSize = 131072;
    static constexpr uint32_t kSegmentSize = 32768;
};

}  // namespace Audio

VANTRIS_REGISTER_CLASS(Audio::SoundLoader);
