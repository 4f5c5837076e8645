/*
 * Loads one sound resource through the sound server's manager. OnLoadRequested resolves the
 * resource id to an ".ogg" path and picks buffer flags from Is2D. It then creates either a
 * segmented streaming sound or a plain sound with the resource's buffer count, hands it to the
 * resource, and records Loaded or Failed in state_.
 */
#include "render/coreaudio/soundloader.h"

#include "foundation/core/debug.h"
#include "io/assignregistry.h"
#include "render/coreaudio/directsoundresource.h"
#include "render/coreaudio/directsoundserver.h"
#include "render/coreaudio/v2sound/csoundmanager.h"

VANTRIS_IMPLEMENT_CLASS(Audio::SoundLoader, "SLDR", Resources::ResourceLoader)

namespace Audio {

SoundLoader::SoundLoader() = default;

SoundLoader::~SoundLoader() = default;

bool SoundLoader::OnLoadRequested() {
    auto* resource = static_cast<DirectSoundResource*>(resource_.Get());
    // Fails when the resource is missing or no sound server exists yet; nothing else is touched.
    if (!resource || !DirectSoundServer::HasInstance()) {
        state_ = SoundResource::Failed;
        return false;
    }
    const RefPtr<CSoundManager>& device = DirectSoundServer::Instance()->GetSoundManager();
    uint32_t flags = DSBCAPS_CTRLVOLUME | DSBCAPS_LOCDEFER;
    // Only 3D sounds get the 3D control flag and are muted at maximum distance.
    if (!resource->Is2D()) flags |= DSBCAPS_CTRL3D | DSBCAPS_MUTE3DATMAXDISTANCE;
    const String& id = resource->GetResourceId();
    // The ".ogg" suffix is appended after assign resolution, so resource ids are written without
    // it.
    String path = IO::AssignRegistry::Instance()->ResolveAssignsInString(id);
    path.Append(".ogg");
    Print("SoundLoader::OnLoadRequested(): ResourceId '%s' resolved to '%s'\n", id.AsCharPtr(), path.AsCharPtr());
    // The resolved path is printed even when the manager is missing and the load fails.
    if (!device) {
        state_ = SoundResource::Failed;
        return false;
    }
    // A file that exists but cannot be decoded (damaged, truncated, not Ogg Vorbis) fails
    // this sound only: the game goes on without it.
    if (resource->IsStreaming()) {
        RefPtr<CStreamingSound> stream;
        // Looped streams use kLoopedSegmentSize for their kSegmentCount segments; others use
        // kSegmentSize.
        const uint32_t segmentSize = resource->IsLooped() ? kLoopedSegmentSize : kSegmentSize;
        if (Failed(device->CreateStreaming(&stream, path, flags, Guid(), kSegmentCount, segmentSize))) {
            Warning("Sound '%s' cannot be played: '%s' is not a readable Ogg Vorbis file\n", id.AsCharPtr(),
                    path.AsCharPtr());
            state_ = SoundResource::Failed;
        } else {
            resource->SetSound(stream.Get());
            state_ = SoundResource::Loaded;
        }
    } else {
        RefPtr<CSound> sound;
        if (Failed(device->Create(&sound, path, flags, Guid(), uint32_t(resource->GetBufferCount())))) {
            Warning("Sound '%s' cannot be played: '%s' is not a readable Ogg Vorbis file\n", id.AsCharPtr(),
                    path.AsCharPtr());
            state_ = SoundResource::Failed;
        } else {
            resource->SetSound(sound);
            state_ = SoundResource::Loaded;
        }
    }
    // The result is read from the resource's own state, so true only when the resource reports
    // Loaded.
    return resource->GetState() == SoundResource::Loaded;
}

}  // namespace Audio
